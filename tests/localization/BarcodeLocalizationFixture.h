#pragma once

// Frames for the localizer's tests: codes drawn from zint's module rows, turned
// and placed anywhere, blank and noise frames, and a checkerboard for 2D cells.

#include "readers/sharp1d/CodeFrame.h"

#include "base/KbImageGray8U.h"
#include "localization/BcBarcodeLocalizationHog.h"

#include <memory>
#include <random>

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

// A square checkerboard of side pixels with squares of square pixels.
inline Frame checkerFrame(KbVector2<int> centre, int side, int square) {
    codeframe::Gray gray;
    for (int y = centre.y - side / 2; y < centre.y + side / 2; ++y)
        for (int x = centre.x - side / 2; x < centre.x + side / 2; ++x)
            if (((x / square) + (y / square)) % 2 == 0)
                gray.pixels[static_cast<size_t>(y) * gray.width + x] = codeframe::kDark;
    return Frame(std::move(gray));
}

inline bool localize(BcBarcodeLocalizationHog& localizer, const Frame& frame, bool kind1d, bool kind2d) {
    localizer.setImage(frame.image);
    localizer.setLocalize1d(kind1d);
    localizer.setLocalize2d(kind2d);
    return localizer.run();
}

}  // namespace locfixture
