/*
 * Transposes a gray image tile by tile, with one loop shared by two ways of reading the source:
 * directly from its rows when it is plain gray, otherwise through KbGrayPixels.
 */
#include "imaging/KbTransposeGray.h"

#include "base/KbGrayPixels.h"

#include <algorithm>

namespace {

// Square tiles keep both the rows read and the rows written in the cache.
template <typename Intensity>
void transposeTiles(int width, int height, const Intensity& in, KbIImage& destination) {
    constexpr int kTile = 32;
    for (int y0 = 0; y0 < height; y0 += kTile) {
        // Clamps the last tile to the image: a height of 70 gives rows 0-31, 32-63 and 64-69.
        const int y1 = std::min(y0 + kTile, height);
        for (int x0 = 0; x0 < width; x0 += kTile) {
            const int x1 = std::min(x0 + kTile, width);
            // Source column x becomes destination row x, so the output row is looked up once per
            // column of the tile.
            for (int x = x0; x < x1; ++x) {
                unsigned char* out = kbGrayRow(destination, x);
                for (int y = y0; y < y1; ++y)
                    out[y] = in(x, y);
            }
        }
    }
}

}  // namespace

bool kbTransposeGray(const KbIImage& source, KbIImage& destination) {
    if (!kbIsPlainGray(destination) || destination.width() != source.height() ||
        destination.height() != source.width())
        return false;
    if (kbIsPlainGray(source)) {
        transposeTiles(source.width(), source.height(), [&](int x, int y) { return kbGrayRow(source, y)[x]; },
                       destination);
    } else {
        const KbGrayPixels in(source);
        transposeTiles(source.width(), source.height(), in, destination);
    }
    return true;
}
