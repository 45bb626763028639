#include "imaging/KbReduceGradientsByMaximum.h"

#include "base/KbGrayPixels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

int halvedDown(int difference) { return ((difference + 256) >> 1) - 128; }

// A difference pair ordered by its squared magnitude, the pair's bytes below it,
// so that the strongest of a block is a plain maximum.
uint32_t keyOf(int vertical, int horizontal) {
    return static_cast<uint32_t>(vertical * vertical + horizontal * horizontal) << 16 |
           static_cast<uint32_t>(vertical & 0xff) << 8 | static_cast<uint32_t>(horizontal & 0xff);
}

// Where block k of count blocks over size samples starts.
int blockStart(int k, int size, int count) { return static_cast<int>(static_cast<int64_t>(k) * size / count); }

} // namespace

bool KbReduceGradientsByMaximum::run() {
    if (samplesAcross_ < 1 || !hasValidInput() || gradientY_->type() != KbImageType::Gray8S ||
        gradientX_->type() != KbImageType::Gray8S)
        return false;
    const KbIImage& in = *input_;
    const int inWidth = in.width();
    const int inHeight = in.height();
    const int width = gradientY_->width();
    const int height = gradientY_->height();
    const int step = std::max(1, std::min(inWidth / width, inHeight / height) / samplesAcross_);
    const bool plain = kbIsPlainGray(in);
    const KbGrayPixels gray(in);
    // Rows of an image that is not plain gray are copied into these first.
    std::vector<unsigned char> copies(plain ? 0 : static_cast<size_t>(inWidth) * 3);
    const auto row = [&](int y, int slot) -> const unsigned char* {
        if (plain)
            return kbGrayRow(in, y);
        unsigned char* out = copies.data() + static_cast<size_t>(slot) * static_cast<size_t>(inWidth);
        gray.copyRow(y, out);
        return out;
    };
    std::vector<int> columnStarts(static_cast<size_t>(width) + 1);
    for (int j = 0; j <= width; ++j)
        columnStarts[static_cast<size_t>(j)] = std::max(blockStart(j, inWidth, width), 1);
    columnStarts.back() = std::max(inWidth - 1, 1);
    const int* const starts = columnStarts.data();
    std::vector<uint32_t> keyRow(static_cast<size_t>(inWidth), 0);
    uint32_t* const keys = keyRow.data();
    std::vector<uint32_t> strongestRow(static_cast<size_t>(width));
    uint32_t* const strongest = strongestRow.data();
    for (int i = 0; i < height; ++i) {
        std::fill_n(strongest, width, 0u);
        const int rowEnd = std::min(blockStart(i + 1, inHeight, height), inHeight - 1);
        for (int y = std::max(blockStart(i, inHeight, height), 1); y < rowEnd; y += step) {
            const unsigned char* above = row(y - 1, 0);
            const unsigned char* here = row(y, 1);
            const unsigned char* below = row(y + 1, 2);
            for (int x = 1; x < inWidth - 1; ++x)
                keys[x] = keyOf(halvedDown(below[x] - above[x]), halvedDown(here[x + 1] - here[x - 1]));
            for (int j = 0; j < width; ++j)
                for (int x = starts[j]; x < starts[j + 1]; x += step)
                    strongest[j] = std::max(strongest[j], keys[x]);
        }
        auto* verticalRow = reinterpret_cast<int8_t*>(kbGrayRow(*gradientY_, i));
        auto* horizontalRow = reinterpret_cast<int8_t*>(kbGrayRow(*gradientX_, i));
        for (int j = 0; j < width; ++j) {
            verticalRow[j] = static_cast<int8_t>(strongest[j] >> 8 & 0xff);
            horizontalRow[j] = static_cast<int8_t>(strongest[j] & 0xff);
        }
    }
    return true;
}
