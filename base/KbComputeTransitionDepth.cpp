#include "base/KbComputeTransitionDepth.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// One relaxation sweep over a row: values may exceed their left (forward) or
// right (backward) neighbour by at most one, keeping their parity.
unsigned char relaxed(unsigned char value, unsigned char neighbour) {
    return neighbour + 1 < value ? static_cast<unsigned char>(neighbour + ((value - neighbour) & 1)) : value;
}

}  // namespace

bool KbComputeTransitionDepth::compute(const KbBitMatrix& bits, KbMatrix<unsigned char>& depth) const {
    if (step_ < 1)
        return false;
    const int columns = (bits.width + step_ - 1) / step_;
    const int rows = (bits.height + step_ - 1) / step_;
    if (columns <= 2 || rows <= 2)
        return false;
    // The samples' colours, read from the bits once: the two passes read each row four times.
    std::vector<unsigned char> samples(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r) {
        const uint32_t* row = bits.bits.data() + size_t(r) * size_t(step_) * size_t(bits.rowSize);
        unsigned char* out = &samples[size_t(r) * size_t(columns)];
        for (int c = 0, x = 0; c < columns; ++c, x += step_) {
            const uint32_t word = row[x >> KbBitMatrix::logBitsPerWord];
            out[c] = static_cast<unsigned char>((word >> (x & KbBitMatrix::bitMask)) & 1u);
        }
    }
    const auto sample = [&](int c, int r) { return samples[size_t(r) * size_t(columns) + size_t(c)]; };

    depth = KbMatrix<unsigned char>(size_t(rows), size_t(columns));
    std::vector<unsigned char> line(static_cast<size_t>(columns));

    // Sweeps row r against the previous row, writing depth through store.
    const auto sweep = [&](int r, int previous, auto store, bool storeEnds) {
        line[0] = sample(0, r);
        if (storeEnds)
            store(r, 0, line[0]);
        for (int c = 1; c < columns; ++c) {
            const auto grown = static_cast<unsigned char>(line[c] + (sample(c, previous) ^ sample(c, r)));
            line[c] = relaxed(grown, line[c - 1]);
        }
        line[columns - 1] = sample(columns - 1, r);
        if (storeEnds)
            store(r, columns - 1, line[columns - 1]);
        for (int c = columns - 2; c >= 0; --c) {
            line[c] = relaxed(line[c], line[c + 1]);
            store(r, c, line[c]);
        }
    };

    const auto write = [&](int r, int c, unsigned char value) { depth(r, c) = value; };
    for (int c = 0; c < columns; ++c)
        depth(0, c) = line[c] = sample(c, 0);
    for (int r = 1; r < rows; ++r)
        sweep(r, r - 1, write, true);
    if (singleDirection_)
        return true;

    const auto lower = [&](int r, int c, unsigned char value) { depth(r, c) = std::min(depth(r, c), value); };
    for (int c = 0; c < columns; ++c)
        lower(rows - 1, c, line[c] = sample(c, rows - 1));
    for (int r = rows - 2; r >= 0; --r)
        sweep(r, r + 1, lower, false);
    return true;
}
