#pragma once

// Frames for the localizer's tests: codes drawn from zint's module rows, turned
// and placed anywhere, blank and noise frames, and a checkerboard for 2D cells.

#include "readers/sharp1d/CodeFrame.h"

#include "base/KbImageGray8U.h"
#include "localization/BcBarcodeLocalizationHog.h"

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace locfixture {

// zint -b 20 --dump -d "Korvane 5.7.0"
inline constexpr const char* kCode128 = "D2 16 3A 3D 49 EF 49 2C 30 A5 90 D9 9B 92 67 76 E9 9D 3B 34 46 3A C";

struct Frame {
    codeframe::Gray gray;
    std::shared_ptr<KbImageGray8U> image;

    explicit Frame(codeframe::Gray pixels)
        : gray(std::move(pixels)),
          image(std::make_shared<KbImageGray8U>(gray.pixels.data(), gray.width, gray.height, false)) {}
};

inline Frame codeFrame(float angleDegrees, KbVector2<float> centre, float moduleSize = 3.0f) {
    codeframe::Placement placement;
    placement.angleDegrees = angleDegrees;
    placement.centerX = centre.x;
    placement.centerY = centre.y;
    placement.moduleSize = moduleSize;
    return Frame(codeframe::frameWith(kCode128, placement));
}

// zint -b 37 --dump -d 0123456
inline constexpr const char* kUpcE = "AC C9 BD 3A E5 7A A";

// A short code at two pixels per module, out of focus by one module, on a camera's noise.
inline Frame blurredShortCodeFrame(const char* dump, float angleDegrees, KbVector2<float> centre) {
    codeframe::Placement placement;
    placement.angleDegrees = angleDegrees;
    placement.centerX = centre.x;
    placement.centerY = centre.y;
    placement.moduleSize = 2.0f;
    return Frame(codeframe::frameWith(dump, placement, {.blurSigma = 2.0f, .noise = 4.0f}));
}

inline Frame blankFrame(int width = codeframe::kWidth, int height = codeframe::kHeight) {
    return Frame(codeframe::Gray(codeframe::kLight, width, height));
}

inline Frame noiseFrame(unsigned seed) {
    codeframe::Gray gray;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    for (unsigned char& pixel : gray.pixels)
        pixel = static_cast<unsigned char>(level(random));
    return Frame(std::move(gray));
}

// A patch of random gray levels that fades into a blank page within radius
// pixels: strong gradients in every direction and none that dominates, as inside
// a dense 2D code, and no straight border.
inline Frame noisePatchFrame(KbVector2<int> centre, int radius, unsigned seed) {
    codeframe::Gray gray(128);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(-127, 127);
    for (int y = centre.y - radius; y < centre.y + radius; ++y)
        for (int x = centre.x - radius; x < centre.x + radius; ++x) {
            const float r = std::hypot(static_cast<float>(x - centre.x), static_cast<float>(y - centre.y)) / radius;
            const float weight = std::max(0.0f, 1.0f - r * r);
            gray.pixels[static_cast<size_t>(y) * gray.width + x] =
                static_cast<unsigned char>(128 + static_cast<int>(weight * static_cast<float>(level(random))));
        }
    return Frame(std::move(gray));
}

// The rows of a matrix symbol as zint dumps them (`zint --dump -b <type> -d <data>`);
// empty when zint is not installed.
inline std::vector<std::vector<bool>> zintMatrix(const std::string& type, const std::string& data) {
    const std::string command = "zint --dump -b " + type + " -d '" + data + "' 2> /dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::vector<bool>> rows;
    if (!pipe)
        return rows;
    std::array<char, 1024> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr) {
        std::string text(line.data());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (text.empty() || text.find_first_not_of("0123456789ABCDEF ") != std::string::npos)
            return {};
        rows.push_back(zintdump::modules(text));
    }
    return rows;
}

// Draws the matrix with square modules of the given side, its top-left corner at origin.
inline Frame matrixFrame(const std::vector<std::vector<bool>>& rows, KbVector2<int> origin, int module) {
    codeframe::Gray gray;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c])
                for (int y = 0; y < module; ++y)
                    for (int x = 0; x < module; ++x)
                        gray.pixels[static_cast<size_t>(origin.y + static_cast<int>(r) * module + y) * gray.width +
                                    static_cast<size_t>(origin.x + static_cast<int>(c) * module + x)] = codeframe::kDark;
    return Frame(std::move(gray));
}

inline bool localize(BcBarcodeLocalizationHog& localizer, const Frame& frame, bool kind1d, bool kind2d) {
    localizer.setImage(frame.image);
    localizer.setLocalize1d(kind1d);
    localizer.setLocalize2d(kind2d);
    return localizer.run();
}

}  // namespace locfixture
