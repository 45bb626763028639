#include "readers/twod/dotcode/DotLocalGround.h"

#include <algorithm>

namespace {

// The lightest (Lightest) or darkest of two greys.
template <bool Lightest>
uint8_t extreme(uint8_t a, uint8_t b) {
    return Lightest ? std::max(a, b) : std::min(a, b);
}

// Neighbour by neighbour over whole rows rather than pixel by pixel over its window, and
// the polarity fixed per loop: the compiler then takes many pixels a step.
template <bool Lightest>
void groundAround(const KbImageGray8U& image, int reach, std::vector<uint8_t>& rows, std::vector<uint8_t>& ground) {
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = image.data() + image.pixelOffset(0, y);
        uint8_t* to = rows.data() + size_t(y) * size_t(width);
        std::copy_n(row, width, to);
        for (int d = 1; d <= reach && d < width; ++d) {
            for (int x = 0; x + d < width; ++x)
                to[x] = extreme<Lightest>(to[x], row[x + d]);
            for (int x = d; x < width; ++x)
                to[x] = extreme<Lightest>(to[x], row[x - d]);
        }
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* to = ground.data() + size_t(y) * size_t(width);
        std::copy_n(rows.data() + size_t(y) * size_t(width), width, to);
        for (int k = std::max(y - reach, 0); k <= std::min(y + reach, height - 1); ++k) {
            const uint8_t* from = rows.data() + size_t(k) * size_t(width);
            for (int x = 0; x < width; ++x)
                to[x] = extreme<Lightest>(to[x], from[x]);
        }
    }
}

} // namespace

void kbGroundAround(const KbImageGray8U& image, bool darkDots, int reach, std::vector<uint8_t>& rows,
                    std::vector<uint8_t>& ground) {
    rows.resize(size_t(image.width()) * size_t(image.height()));
    ground.resize(rows.size());
    if (darkDots)
        groundAround<true>(image, reach, rows, ground);
    else
        groundAround<false>(image, reach, rows, ground);
}

void kbDotsPastGround(const KbImageGray8U& image, const std::vector<uint8_t>& ground, bool darkDots, int percent,
                      KbBitMatrix& dots) {
    const int width = image.width();
    const int keep = 100 - percent;
    std::vector<uint8_t> isDot(size_t(dots.rowSize) * KbBitMatrix::bitsPerWord, 0);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = image.data() + image.pixelOffset(0, y);
        const uint8_t* level = ground.data() + size_t(y) * size_t(width);
        // Dark dots: ground - pixel >= ground * percent / 100, that is pixel * 100 <=
        // ground * (100 - percent); light ones likewise measured from white. A pixel at a
        // time into bytes, which the compiler takes many at a step, then packed into words.
        if (darkDots)
            for (int x = 0; x < width; ++x)
                isDot[size_t(x)] = 100 * row[x] <= keep * level[x];
        else
            for (int x = 0; x < width; ++x)
                isDot[size_t(x)] = 100 * (255 - row[x]) <= keep * (255 - level[x]);
        uint32_t* words = dots.bits.data() + size_t(y) * size_t(dots.rowSize);
        for (int w = 0; w < dots.rowSize; ++w) {
            uint32_t word = ~0u;
            const uint8_t* bytes = isDot.data() + size_t(w) * KbBitMatrix::bitsPerWord;
            for (int b = 0; b < KbBitMatrix::bitsPerWord; ++b)
                word &= ~(uint32_t(bytes[b]) << b);
            words[w] = word;
        }
    }
}
