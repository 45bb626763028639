#include "readers/twod/datamatrix/LongBoundaryCrossings.h"

#include <algorithm>

namespace zxing::datamatrix {
namespace {

// The bits below n, for any n.
uint64_t below(int n) {
    return n >= 64 ? ~uint64_t(0) : n <= 0 ? 0 : (uint64_t(1) << n) - 1;
}

} // namespace

void LongBoundaryCrossings::assign(const BitMatrix& image, int reach) {
    image_ = &image;
    reach_ = reach;
    words_ = (image.getWidth() + 63) / 64;
    const size_t rows = size_t(std::max(image.getHeight(), 0));
    darkLeft_.resize(rows * size_t(words_));
    lightLeft_.resize(rows * size_t(words_));
    made_.assign(rows, false);
    found_.resize(size_t(words_));
    work_.resize(size_t(words_));
    shifted_.resize(size_t(words_));
}

// The row's pixels as 64-bit words, nothing past the width.
void LongBoundaryCrossings::readRow(int row, std::vector<uint64_t>& out) const {
    const int width = image_->getWidth();
    const int rowSize = image_->getRowSize();
    const uint32_t* bits = image_->words().data() + size_t(row) * size_t(rowSize);
    out.resize(size_t(words_));
    for (int k = 0; k < words_; ++k) {
        const int low = 2 * k;
        uint64_t value = bits[low];
        if (low + 1 < rowSize)
            value |= uint64_t(bits[low + 1]) << 32;
        const int valid = width - 64 * k;
        out[size_t(k)] = valid >= 64 ? value : value & ((uint64_t(1) << valid) - 1);
    }
}

const uint64_t* LongBoundaryCrossings::transitions(int row, bool darkLeft) {
    const size_t r = size_t(std::clamp(row, 0, image_->getHeight() - 1));
    uint64_t* dark = darkLeft_.data() + r * size_t(words_);
    uint64_t* light = lightLeft_.data() + r * size_t(words_);
    if (!made_[r]) {
        made_[r] = true;
        readRow(int(r), pixels_);
        const int width = image_->getWidth();
        for (int k = 0; k < words_; ++k) {
            const uint64_t current = pixels_[size_t(k)];
            const uint64_t next = k + 1 < words_ ? pixels_[size_t(k + 1)] : 0;
            const uint64_t right = (current >> 1) | (next << 63);
            // The last pixel has no right neighbour: reads past the width repeat it.
            dark[size_t(k)] = current & ~right & below(width - 1 - 64 * k);
            light[size_t(k)] = ~current & right & below(width - 1 - 64 * k);
        }
    }
    return darkLeft ? dark : light;
}

// The pixels x of row y whose left neighbour has their colour and whose right
// neighbour's right neighbour has the right neighbour's colour; reads past either end
// repeat the end pixel.
const std::vector<uint64_t>& LongBoundaryCrossings::twoPixelRuns(int y) {
    readRow(y, pixels_);
    const int width = image_->getWidth();
    runs_.resize(size_t(words_));
    uint64_t previous = 0;
    for (int k = 0; k < words_; ++k) {
        const uint64_t current = pixels_[size_t(k)];
        const uint64_t next = k + 1 < words_ ? pixels_[size_t(k + 1)] : 0;
        const uint64_t left = (current << 1) | (previous >> 63) | (k == 0 ? current & 1u : 0);
        const uint64_t right = (current >> 1) | (next << 63);
        const uint64_t rightOfRight = (current >> 2) | (next << 62);
        // Past the width the right neighbour's right neighbour is the right neighbour itself.
        const uint64_t pastWidth = ~below(width - 2 - 64 * k);
        runs_[size_t(k)] = ~(left ^ current) & (~(right ^ rightOfRight) | pastWidth);
        previous = current;
    }
    return runs_;
}

// Every set bit spreads to the `reach` bits beside it.
void LongBoundaryCrossings::grow(std::vector<uint64_t>& bits) {
    for (int step = 0; step < reach_; ++step) {
        uint64_t carry = 0;
        for (int k = 0; k < words_; ++k) {
            const uint64_t next = k + 1 < words_ ? bits[size_t(k + 1)] : 0;
            const uint64_t word = bits[size_t(k)];
            shifted_[size_t(k)] = word | (word << 1) | carry | (word >> 1) | (next << 63);
            carry = word >> 63;
        }
        bits.swap(shifted_);
    }
}

void LongBoundaryCrossings::chain(int y, int dy, int rows, bool darkLeft, std::vector<uint64_t>& out) {
    // From the far row back: the crossings of each row that a chain reaches the far row from.
    const uint64_t* far = transitions(y + dy * rows, darkLeft);
    out.assign(far, far + words_);
    for (int i = rows - 1; i >= 0; --i) {
        grow(out);
        const uint64_t* here = transitions(y + dy * i, darkLeft);
        uint64_t any = 0;
        for (int k = 0; k < words_; ++k)
            any |= out[size_t(k)] &= here[size_t(k)];
        // No chain goes on: the rows nearer y cannot start one.
        if (any == 0)
            return;
    }
}

const std::vector<uint64_t>& LongBoundaryCrossings::find(int y, int rows) {
    std::fill(found_.begin(), found_.end(), 0);
    // Only crossings with both pixels beside them continuing their sides start a chain.
    const std::vector<uint64_t>& runs = twoPixelRuns(y);
    for (const bool darkLeft : {true, false}) {
        const uint64_t* here = transitions(y, darkLeft);
        bool any = false;
        for (int k = 0; k < words_; ++k)
            any = any || (here[size_t(k)] & runs[size_t(k)]) != 0;
        if (!any)
            continue;
        for (const int dy : {-1, 1}) {
            chain(y, dy, rows, darkLeft, work_);
            for (int k = 0; k < words_; ++k)
                found_[size_t(k)] |= work_[size_t(k)] & runs[size_t(k)];
        }
    }
    return found_;
}

} // namespace zxing::datamatrix
