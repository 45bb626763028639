/*
 * Erodes or dilates a bit matrix in two passes: rows into a temporary matrix, then columns of that
 * into the destination. Testing all or any bits of a rectangle equals testing its rows and then
 * those results by column, so the work per module grows with width plus height, not their product.
 */
#include "readers/twod/qrcode/Morphology.h"

#include <algorithm>

namespace zxing {

namespace {

// Erosion keeps a bit when every bit of the window is set (an empty window counts as all set);
// dilation sets it when any bit is.
enum class Operation { Erode, Dilate };

template <typename Get>
bool windowHolds(Operation operation, Get get, int from, int to) {
    // The value that settles the answer early: one set bit for dilation, one clear bit for
    // erosion.
    const bool wanted = operation == Operation::Dilate;
    for (int k = from; k <= to; ++k)
        if (get(k) == wanted)
            return wanted;
    return !wanted;
}

bool applySeparable(Operation operation, const BitMatrix& source, int windowWidth, int windowHeight,
                    BitMatrix& destination) {
    const int width = source.getWidth();
    const int height = source.getHeight();
    // The passes only set bits, so old content would survive without this. It would also wipe the
    // source if both were the same matrix.
    destination.clear();
    BitMatrix temporary(width, height);
    // Negative reaches give empty windows.
    const int reachX = windowWidth > 0 ? (windowWidth - 1) / 2 : -1;
    const int reachY = windowHeight > 0 ? (windowHeight - 1) / 2 : -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With size 3 the reach is 1, so x = 0 looks at 0 to 1. A reach of -1 puts from above
            // to.
            const int from = std::max(0, x - reachX);
            const int to = std::min(width - 1, x + reachX);
            if (windowHolds(operation, [&](int k) { return source.get(k, y); }, from, to))
                temporary.set(x, y);
        }
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const int from = std::max(0, y - reachY);
            const int to = std::min(height - 1, y + reachY);
            if (windowHolds(operation, [&](int k) { return temporary.get(x, k); }, from, to))
                destination.set(x, y);
        }
    return true;
}

} // namespace

bool erodeBitMatrix(const BitMatrix& source, int windowWidth, int windowHeight, BitMatrix& destination) {
    return applySeparable(Operation::Erode, source, windowWidth, windowHeight, destination);
}

bool dilateBitMatrix(const BitMatrix& source, int windowWidth, int windowHeight, BitMatrix& destination) {
    return applySeparable(Operation::Dilate, source, windowWidth, windowHeight, destination);
}

} // namespace zxing
