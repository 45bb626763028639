/*
 * Lets each edge pixel vote for the lines that could pass through it. The constructor sizes the
 * counts from the image diagonal; run clears them, calls vote, picks peaks with isPeak and turns
 * each peak's row and column back into an angle and a point. Rows stand for rho shifted by maxRho
 * and columns for theta, so vote and run must keep the same mapping. votesAt and accumulatorImage
 * read whatever counts the latest run left.
 */
#include "imaging/KbHoughTransform.h"

#include "base/KbGrayPixels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// No pixel lies farther from the origin than this, which bounds rho. A 3 x 4 image gives 5, hence
// 10 rows for rho from -5 to 4.
uint64_t diagonalOf(const KbIImage& image) {
    const float w = static_cast<float>(image.width());
    const float h = static_cast<float>(image.height());
    return static_cast<uint64_t>(std::ceil(std::sqrt(w * w + h * h)));
}

std::shared_ptr<KbMatrix<unsigned int>> zeroCounts(uint64_t rows, uint64_t cols) {
    auto counts = std::make_shared<KbMatrix<unsigned int>>(rows, cols);
    std::fill_n(counts->data(), rows * cols, 0u);
    return counts;
}

}  // namespace

KbHoughTransform::KbHoughTransform(const KbIImage* edges)
    : edges(edges), rhoBins(2 * diagonalOf(*edges)), maxRho(diagonalOf(*edges)),
      accumulator_(zeroCounts(rhoBins, angleBins)) {}

void KbHoughTransform::vote() {
    KbMatrix<unsigned int>& counts = *accumulator_;
    const float range = angleMax - angleMin;
    std::vector<float> cosines(angleBins), sines(angleBins);
    for (uint64_t l = 0; l < angleBins; ++l) {
        // angleMax itself is left out: after a half turn the first normal would return with rho
        // negated.
        const float theta = static_cast<float>(l) / static_cast<float>(angleBins) * range + angleMin;
        cosines[l] = std::cos(theta);
        sines[l] = std::sin(theta);
    }
    const KbGrayPixels pixels(*edges);
    const int64_t offset = static_cast<int64_t>(maxRho);
    for (int y = 0; y < edges->height(); ++y)
        for (int x = 0; x < edges->width(); ++x) {
            if (pixels(x, y) == 0)
                continue;
            for (uint64_t l = 0; l < angleBins; ++l) {
                const float rho = std::round(sines[l] * static_cast<float>(y) + cosines[l] * static_cast<float>(x));
                // Rho can be negative, so it is shifted to a row: with maxRho 5, rho 2 lands in
                // row 7.
                const int64_t row = static_cast<int64_t>(rho) + offset;
                // Rounding can reach just past the diagonal only for angle
                // ranges outside a half turn; such votes are dropped.
                if (row >= 0 && static_cast<uint64_t>(row) < rhoBins)
                    ++counts(static_cast<uint64_t>(row), l);
            }
        }
}

// An equal neighbour rejects the cell too, so two adjacent cells with the same count yield no
// peak.
bool KbHoughTransform::isPeak(uint64_t row, uint64_t column) const {
    const unsigned int count = (*accumulator_)(row, column);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if ((dr != 0 || dc != 0) &&
                votesAt(static_cast<int64_t>(column) + dc, static_cast<int64_t>(row) + dr) >= count)
                return false;
    return true;
}

bool KbHoughTransform::run() {
    // The public settings may have changed since construction, so the counts are allocated again
    // at the current size.
    accumulator_ = zeroCounts(rhoBins, angleBins);
    const KbMatrix<unsigned int>& counts = *accumulator_;
    lines_.clear();
    peaks_.clear();
    vote();

    if (voteThreshold < 0) {
        const uint64_t cells = rhoBins * angleBins;
        const unsigned int largest = cells == 0 ? 0 : *std::max_element(counts.data(), counts.data() + cells);
        // Cells must exceed the threshold: a largest count of 9 gives 4 and lets 5 through. The
        // value stays set, so later runs reuse it unless a caller makes it negative again.
        voteThreshold = static_cast<int32_t>(largest / 2);
    }
    const unsigned int threshold = static_cast<unsigned int>(voteThreshold);
    for (uint64_t r = 0; r < rhoBins; ++r)
        for (uint64_t l = 0; l < angleBins; ++l) {
            const unsigned int count = counts(r, l);
            if (count <= threshold || !isPeak(r, l))
                continue;
            float phi = angleMin + static_cast<float>(l) / static_cast<float>(angleBins) * (angleMax - angleMin);
            const float theta = phi;
            // The line runs a quarter turn from its normal: a normal at 135 degrees gives 225,
            // folded to 45.
            phi += kHalfPi;
            if (phi >= kPi)
                phi -= kPi;
            const float rho = static_cast<float>(static_cast<int64_t>(r) - static_cast<int64_t>(maxRho));
            const KbVector2<int> foot = {static_cast<int>(std::round(std::cos(theta) * rho)),
                                         static_cast<int>(std::round(std::sin(theta) * rho))};
            peaks_.push_back({{KbAngle(phi), foot}, count});
        }

    // Sorting a copy leaves peaks_ in scan order. Among equal votes the stable sort keeps the
    // lower rho row first, then the lower angle.
    std::vector<Peak> strongest = peaks_;
    std::stable_sort(strongest.begin(), strongest.end(),
                     [](const Peak& a, const Peak& b) { return a.votes > b.votes; });
    const size_t kept = std::min<size_t>(maxLines, strongest.size());
    for (size_t i = 0; i < kept; ++i)
        lines_.push_back(strongest[i].line);
    return true;
}

unsigned int KbHoughTransform::votesAt(int64_t angleIndex, int64_t rhoIndex) const {
    // The signs are tested before the casts, because isPeak passes -1 at the borders.
    if (angleIndex < 0 || rhoIndex < 0 || static_cast<uint64_t>(angleIndex) >= accumulator_->cols() ||
        static_cast<uint64_t>(rhoIndex) >= accumulator_->rows())
        return 0;
    return (*accumulator_)(static_cast<uint64_t>(rhoIndex), static_cast<uint64_t>(angleIndex));
}

std::shared_ptr<KbImageGray8U> KbHoughTransform::accumulatorImage() const {
    const KbMatrix<unsigned int>& counts = *accumulator_;
    const uint64_t cells = counts.rows() * counts.cols();
    const uint64_t largest = cells == 0 ? 0 : *std::max_element(counts.data(), counts.data() + cells);
    auto image = std::make_shared<KbImageGray8U>(static_cast<int>(counts.cols()), static_cast<int>(counts.rows()));
    for (uint64_t r = 0; r < counts.rows(); ++r)
        for (uint64_t l = 0; l < counts.cols(); ++l)
            image->setPixel(static_cast<int>(l), static_cast<int>(r),
                            largest == 0 ? 0 : static_cast<uint8_t>(counts(r, l) * uint64_t{255} / largest));
    return image;
}
