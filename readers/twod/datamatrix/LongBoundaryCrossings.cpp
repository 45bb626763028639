#include "readers/twod/datamatrix/LongBoundaryCrossings.h"

#include <algorithm>
#include <memory>

namespace zxing::datamatrix {
namespace {

// The bits below n, for any n.
uint64_t below(int n) {
    return n >= 64 ? ~uint64_t(0) : n <= 0 ? 0 : (uint64_t(1) << n) - 1;
}

// Words from..to of the crossings `here` beside those `reached` a row on, each at most
// `reach` pixels aside; `last` is the row's last word. When `masked`, only the words
// marked `needed` are stepped and the others cleared: noise needs every word, and
// looking at the marks would only slow it down.
template <int reach, bool masked>
void stepBack(const uint64_t* reached, const uint64_t* here, const uint8_t* needed, uint64_t* stepped, int from,
              int to, int last) {
    for (int k = from; k <= to; ++k) {
        if constexpr (masked)
            if (!needed[k]) {
                stepped[k] = 0;
                continue;
            }
        const uint64_t word = reached[k];
        const uint64_t before = k > 0 ? reached[k - 1] : 0;
        const uint64_t after = k < last ? reached[k + 1] : 0;
        uint64_t spread = word;
        for (int shift = 1; shift <= reach; ++shift)
            spread |= (word << shift) | (before >> (64 - shift)) | (word >> shift) | (after << (64 - shift));
        stepped[k] = spread & here[k];
    }
}

} // namespace

void LongBoundaryCrossings::assign(const BitMatrix& image, int reach) {
    image_ = &image;
    reach_ = reach;
    words_ = (image.getWidth() + 63) / 64;
    const size_t rows = size_t(std::max(image.getHeight(), 0));
    // Rows are written before they are read (made_): the block is left as it comes.
    if (rows * size_t(words_) > blockSize_) {
        blockSize_ = rows * size_t(words_);
        darkLeft_ = std::make_unique_for_overwrite<uint64_t[]>(blockSize_);
        lightLeft_ = std::make_unique_for_overwrite<uint64_t[]>(blockSize_);
    }
    made_.assign(rows, false);
    found_.resize(size_t(words_));
    work_.resize(size_t(words_));
    shifted_.resize(size_t(words_));
    starts_.resize(size_t(words_));
    needed_.resize(size_t(words_));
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
    uint64_t* dark = darkLeft_.get() + r * size_t(words_);
    uint64_t* light = lightLeft_.get() + r * size_t(words_);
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

void LongBoundaryCrossings::chain(int y, int dy, int rows, bool darkLeft, bool allNeeded,
                                  std::vector<uint64_t>& out) {
    // From the far row back: the crossings of each row that a chain reaches the far row from.
    const uint64_t* far = transitions(y + dy * rows, darkLeft);
    out.assign(far, far + words_);
    if (!allNeeded)
        for (int k = 0; k < words_; ++k)
            if (!needed_[size_t(k)])
                out[size_t(k)] = 0;
    // The words outside [low, high] are clear: a clean background holds no crossings, and
    // only the words beside those with crossings reached are stepped.
    int low = 0;
    int high = words_ - 1;
    for (int i = rows - 1; i >= 0; --i) {
        while (low <= high && out[size_t(low)] == 0)
            ++low;
        while (high >= low && out[size_t(high)] == 0)
            --high;
        // No chain goes on: the rows nearer y cannot start one.
        if (low > high)
            return;
        const int from = std::max(low - 1, 0);
        const int to = std::min(high + 1, words_ - 1);
        const uint64_t* here = transitions(y + dy * i, darkLeft);
        const uint64_t* reached = out.data();
        uint64_t* stepped = shifted_.data();
        const auto step = allNeeded ? (reach_ == 1 ? stepBack<1, false> : stepBack<2, false>)
                                     : (reach_ == 1 ? stepBack<1, true> : stepBack<2, true>);
        step(reached, here, needed_.data(), stepped, from, to, words_ - 1);
        std::fill(stepped, stepped + from, 0);
        std::fill(stepped + to + 1, stepped + words_, 0);
        out.swap(shifted_);
        low = from;
        high = to;
    }
}

const std::vector<uint64_t>& LongBoundaryCrossings::find(int y, int rows, const uint64_t* skipped) {
    std::fill(found_.begin(), found_.end(), 0);
    // Only crossings with both pixels beside them continuing their sides start a chain.
    const std::vector<uint64_t>& runs = twoPixelRuns(y);
    for (const bool darkLeft : {true, false}) {
        const uint64_t* here = transitions(y, darkLeft);
        bool any = false;
        for (int k = 0; k < words_; ++k) {
            starts_[size_t(k)] = here[k] & runs[size_t(k)] & ~skipped[k];
            any = any || starts_[size_t(k)] != 0;
        }
        if (!any)
            continue;
        // A chain of a few rows moves a few pixels aside: from a word's crossings it
        // passes through that word and its neighbours alone.
        const bool withinNeighbours = rows * reach_ <= 64;
        bool allNeeded = true;
        for (int k = 0; k < words_; ++k) {
            needed_[size_t(k)] = !withinNeighbours || starts_[size_t(k)] != 0 ||
                                 (k > 0 && starts_[size_t(k - 1)] != 0) ||
                                 (k + 1 < words_ && starts_[size_t(k + 1)] != 0);
            allNeeded = allNeeded && needed_[size_t(k)];
        }
        for (const int dy : {-1, 1}) {
            chain(y, dy, rows, darkLeft, allNeeded, work_);
            for (int k = 0; k < words_; ++k)
                found_[size_t(k)] |= work_[size_t(k)] & starts_[size_t(k)];
        }
    }
    return found_;
}

} // namespace zxing::datamatrix
