// Trains the localizer's classifier of 2D-code blocks and writes it as the shipped
// model, localization/BcSvmBlockModel.dat, which the build compiles in. Positive samples are cells inside QR, Data Matrix
// and Aztec symbols drawn by the zint encoder; negative samples are cells of
// 1D codes, text-like strokes, noise and gradients. Everything random comes from
// one fixed seed, so a run regenerates the same model.
//
//   kvtrainblocks <output.dat>

#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "imaging/KbComputeGradientAngles.h"
#include "imaging/KbComputeGradients.h"
#include "imaging/KbDescriptorGradient.h"
#include "imaging/KbDescriptorHog.h"
#include "imaging/KbExtractHOGLight.h"
#include "localization/BcHogBlockClassifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

// With 8-pixel cells, a frame of 320 pixels divides evenly into 40 cells per side.
constexpr int kFrameSide = 320;
constexpr int kCellSize = 8;
constexpr int kBins = 10;
constexpr unsigned kSeed = 20261212;

// `zintType` is the number passed to zint's -b option. `twoDimensional` decides both the data a
// symbol gets and whether the cells inside it count as positive samples.
struct Symbol {
    const char* zintType;
    bool twoDimensional;
};

// main cycles through this table by sample number: 120 samples over 6 entries draw each symbology
// 20 times. Adding an entry changes that balance and the random sequence after it.
constexpr Symbol kSymbols[] = {
    {"58", true},   // QR Code
    {"71", true},   // Data Matrix
    {"92", true},   // Aztec
    {"20", false},  // Code 128
    {"13", false},  // EAN-13
    {"8", false},   // Code 39
};

std::unique_ptr<KbImageGray8U> renderWithZint(const Symbol& symbol, const std::string& data, int scale,
                                              const std::filesystem::path& directory) {
    // The same file is overwritten by each call, so the picture has to be read back before the
    // next symbol is drawn.
    const std::filesystem::path file = directory / "symbol.png";
    // The data stands between single quotes in the shell command. randomData yields only digits
    // and capital letters, so nothing in it can end the quoting.
    const std::string command = std::string("zint -b ") + symbol.zintType + " --scale=" + std::to_string(scale) +
                                " --notext -d '" + data + "' -o '" + file.string() + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return nullptr;
    return kbReadGrayPng(file.string());
}

// A background of smooth shading, noise and a few strokes.
void drawBackground(KbImageGray8U& frame, std::mt19937& random) {
    std::uniform_int_distribution<int> level(60, 230);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    const int base = level(random);
    const float slope = std::uniform_real_distribution<float>(-0.3f, 0.3f)(random);
    // The clamp matters for steep shading: base 200 with slope 0.25 reaches about 280 at the right
    // edge, which would wrap in the 8-bit pixel instead of staying at 255.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, static_cast<uint8_t>(std::clamp(base + slope * x + noise(random), 0.0f, 255.0f)));
    std::uniform_int_distribution<int> coordinate(0, kFrameSide - 1);
    for (int stroke = 0; stroke < 12; ++stroke) {
        const int x0 = coordinate(random);
        const int y0 = coordinate(random);
        // At most 319 / 3 = 106 pixels.
        const int length = coordinate(random) / 3;
        const bool horizontal = random() % 2 == 0;
        for (int k = 0; k < length; ++k) {
            // A stroke that would run past the border keeps painting the last pixel instead of
            // leaving the frame.
            const int x = horizontal ? std::min(kFrameSide - 1, x0 + k) : x0;
            const int y = horizontal ? y0 : std::min(kFrameSide - 1, y0 + k);
            frame.setPixel(x, y, 20);
        }
    }
}

// Pastes the symbol turned by angle about its centre at (cx, cy); returns the
// bounding box it covers.
std::array<int, 4> paste(KbImageGray8U& frame, const KbImageGray8U& symbol, float angle, int cx, int cy) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float hw = symbol.width() / 2.0f;
    const float hh = symbol.height() / 2.0f;
    // Half the diagonal bounds the symbol at any angle: a 60 by 80 symbol has half sides 30 and
    // 40, so a reach of 50.
    const int reach = static_cast<int>(std::ceil(std::hypot(hw, hh)));
    // Starts inverted, so the first pasted pixel sets all four sides. If nothing is pasted it
    // stays inverted.
    std::array<int, 4> box{kFrameSide, kFrameSide, 0, 0};
    for (int y = std::max(0, cy - reach); y < std::min(kFrameSide, cy + reach); ++y)
        for (int x = std::max(0, cx - reach); x < std::min(kFrameSide, cx + reach); ++x) {
            const float dx = x - cx;
            const float dy = y - cy;
            // Maps each frame pixel back into the symbol by the inverse rotation, so the turned
            // copy has no holes. floor is needed because a cast alone would turn -0.5 into 0 and
            // smear the symbol's edge by a pixel.
            const int sx = static_cast<int>(std::floor(c * dx + s * dy + hw));
            const int sy = static_cast<int>(std::floor(-s * dx + c * dy + hh));
            if (sx < 0 || sy < 0 || sx >= symbol.width() || sy >= symbol.height())
                continue;
            frame.setPixel(x, y, symbol.getPixel(sx, sy));
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
    return box;
}

std::string randomData(std::mt19937& random, bool digitsOnly, int length) {
    std::string data;
    for (int i = 0; i < length; ++i)
        data += digitsOnly ? static_cast<char>('0' + random() % 10) : static_cast<char>('A' + random() % 26);
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kvtrainblocks <output.dat>\n";
        return 2;
    }
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "kvtrainblocks";
    std::filesystem::create_directories(directory);
    // One generator feeds the data, scale, background, angle and sample choice, so one added or
    // removed draw changes all that follows and thus the model.
    std::mt19937 random(kSeed);
    BcHogBlockClassifier pair = bcCreateHogBlockClassifier();
    for (int sample = 0; sample < 120; ++sample) {
        const Symbol& symbol = kSymbols[sample % std::size(kSymbols)];
        // 2D symbols get 8 to 47 capital letters. 1D symbols get twelve digits, which suits
        // EAN-13, whose thirteenth digit is the check digit.
        const std::string data = symbol.twoDimensional ? randomData(random, false, 8 + static_cast<int>(random() % 40))
                                                       : randomData(random, true, 12);
        const std::unique_ptr<KbImageGray8U> rendered = renderWithZint(symbol, data, 2 + static_cast<int>(random() % 3), directory);
        // A symbol that could not be drawn is skipped and the run goes on. If this happens to
        // every sample, training has nothing to work with.
        if (!rendered)
            continue;
        KbImageGray8U frame(kFrameSide, kFrameSide);
        drawBackground(frame, random);
        const float angle = std::uniform_real_distribution<float>(0.0f, 3.1415927f)(random);
        const std::array<int, 4> box = paste(frame, *rendered, angle, kFrameSide / 2, kFrameSide / 2);
        auto gy = std::make_shared<KbImageGray8S>(kFrameSide, kFrameSide);
        auto gx = std::make_shared<KbImageGray8S>(kFrameSide, kFrameSide);
        KbComputeGradients(&frame, gy.get(), gx.get()).run();
        KbDescriptorGradient field;
        KbComputeGradientAngles(gy, gx, &field).run();
        KbDescriptorHog grid;
        KbExtractHOGLight(&field, kBins, kCellSize, &grid, 1).run();
        // The grid lives for one pass of the loop only, so the descriptor must be pointed at the
        // new one before any block is computed.
        pair.blockDescriptor->setGrid(&grid);
        // Cells well inside the symbol's box are code blocks; cells well outside it
        // are background (of a 2D frame) or any non-2D texture (of a 1D frame).
        const int margin = 3 * kCellSize;
        for (size_t y = 0; y < grid.cellsY; ++y)
            for (size_t x = 0; x < grid.cellsX; ++x) {
                // The pixel at the cell's centre: cell 5 gives 5 * 8 + 4 = 44.
                const int px = static_cast<int>(x) * kCellSize + kCellSize / 2;
                const int py = static_cast<int>(y) * kCellSize + kCellSize / 2;
                const bool inside = px > box[0] + margin && px < box[2] - margin && py > box[1] + margin &&
                                    py < box[3] - margin;
                const bool outside = px < box[0] - margin || px > box[2] + margin || py < box[1] - margin ||
                                     py > box[3] + margin;
                // Cells inside a 1D code are all kept as negatives, while of the outside ones
                // about one in four is drawn, which holds down the share of plain background.
                if (inside && symbol.twoDimensional)
                    pair.classifier->addSample(pair.blockDescriptor->compute(x, y), true);
                else if ((inside && !symbol.twoDimensional) || (outside && random() % 4 == 0))
                    pair.classifier->addSample(pair.blockDescriptor->compute(x, y), false);
            }
    }
    // Saving comes after this check, so a run without samples leaves an existing model file as it
    // was.
    if (!pair.classifier->train({2.0f, 0.001f}, &std::cout)) {
        std::cerr << "kvtrainblocks: no samples (is zint installed?)\n";
        return 1;
    }
    pair.classifier->save(argv[1]);
    return 0;
}
