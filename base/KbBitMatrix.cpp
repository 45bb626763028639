/*
 * Flips, turns, rescales and smooths a bit-packed image, and prints it as text. The two flips work
 * in place, rotated() and resampled() build a new matrix, and majorityFilter() fills one the
 * caller supplies. Apart from the vertical flip, which swaps whole words, pixels go through get,
 * set and unset, which check no bounds, so the loops keep their coordinates inside the image.
 */
#include "base/KbBitMatrix.h"

#include "base/KbPixelMath.h"

#include <algorithm>
#include <cmath>
#include <ostream>

// Rows take whole words, so a width of 33 needs (33 + 31) / 32 = 2. A negative side counts as zero
// for the storage, while width and height keep the values passed.
KbBitMatrix::KbBitMatrix(int width, int height)
    : bits(size_t(std::max(height, 0)) * ((std::max(width, 0) + bitsPerWord - 1) / bitsPerWord), 0u),
      width(width), height(height), rowSize((std::max(width, 0) + bitsPerWord - 1) / bitsPerWord) {}

void KbBitMatrix::mirrorHorizontally() {
    if (height == 0 || width < 2)
        return;
    for (int y = 0; y < height; ++y)
        for (int x = 0, mirror = width - 1; x < mirror; ++x, --mirror) {
            const bool left = get(x, y);
            const bool right = get(mirror, y);
            if (left == right)
                continue;
            // The two bits differ here, so flipping both swaps them.
            left ? unset(x, y) : set(x, y);
            right ? unset(mirror, y) : set(mirror, y);
        }
}

void KbBitMatrix::mirrorVertically() {
    if (height < 2 || rowSize == 0)
        return;
    // Padding bits move along with their row; the middle row of an odd height stays put.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bits.begin() + ptrdiff_t(top) * rowSize, bits.begin() + ptrdiff_t(top + 1) * rowSize,
                         bits.begin() + ptrdiff_t(bottom) * rowSize);
}

KbBitMatrix KbBitMatrix::rotated(int angle) const {
    // Adding 360 lifts a negative remainder: -90 becomes 270 and gives 3, while 450 leaves 90 and
    // gives 1.
    const int quarterTurns = ((angle % 360) + 360) % 360 / 90;
    if (quarterTurns == 0)
        return *this;
    const bool sideways = quarterTurns != 2;
    KbBitMatrix result(sideways ? height : width, sideways ? width : height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!get(x, y))
                continue;
            switch (quarterTurns) {
            case 1:
                result.set(height - 1 - y, x);
                break;
            case 2:
                result.set(width - 1 - x, height - 1 - y);
                break;
            default:
                result.set(y, width - 1 - x);
                break;
            }
        }
    return result;
}

KbBitMatrix KbBitMatrix::resampled(int newWidth, int newHeight) const {
    KbBitMatrix result(newWidth, newHeight);
    if (width < 1 || height < 1)
        return result;
    const float rx = float(width) / float(newWidth);
    const float ry = float(height) / float(newHeight);
    for (int i = 0; i < newHeight; ++i)
        for (int j = 0; j < newWidth; ++j) {
            const float sx = std::min(j * rx, float(width - 1));
            const float sy = std::min(i * ry, float(height - 1));
            const int a = int(std::floor(j * rx));
            const int m = int(std::floor(i * ry));
            // A one-pixel side has no neighbour to interpolate with.
            const int b = a + 1 < width ? a + 1 : std::max(a - 1, 0);
            const int o = m + 1 < height ? m + 1 : std::max(m - 1, 0);
            const int set = get(a, m) + get(b, m) + get(a, o) + get(b, o);
            bool value = set == 4;
            if (set != 0 && set != 4) {
                if (a == b || m == o) {
                    value = get(a, m);
                } else {
                    // At the last column b lies before a, so b - sx and b - a are both negative
                    // and the division cancels the signs. Scaling a width of 3 to 6, column 5 has
                    // sx = 2, a = 2 and b = 1, which gives a the weight -1 / -1 = 1.
                    const float weighted = get(a, m) * (b - sx) * (o - sy) + get(b, m) * (sx - a) * (o - sy) +
                                           get(a, o) * (b - sx) * (sy - m) + get(b, o) * (sx - a) * (sy - m);
                    value = weighted / float((b - a) * (o - m)) >= 0.5f;
                }
            }
            if (value)
                result.set(j, i);
        }
    return result;
}

// Counts the window afresh for every pixel, so the time grows with its area. The counts read this
// matrix while output is being written, so output must be a different matrix.
KbBitMatrix& KbBitMatrix::majorityFilter(KbVector2<int> window, float fraction, KbBitMatrix& output) const {
    if (output.width != width || output.height != height)
        output = KbBitMatrix(width, height);
    const int threshold = kbRoundToInt(fraction * float(window.x) * float(window.y));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int count = 0;
            // An even window reaches one pixel further back than forward: a height of 4 covers y -
            // 2 to y + 1.
            for (int wy = y - window.y / 2; wy < y + window.y - window.y / 2; ++wy)
                for (int wx = x - window.x / 2; wx < x + window.x - window.x / 2; ++wx)
                    count += get(std::clamp(wx, 0, width - 1), std::clamp(wy, 0, height - 1));
            count >= threshold ? output.set(x, y) : output.unset(x, y);
        }
    return output;
}

void KbBitMatrix::print(std::ostream& stream) const {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            stream << (get(x, y) ? "[]" : "__");
        stream << '\n';
    }
}
