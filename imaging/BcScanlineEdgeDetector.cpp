/*
 * Turns each scanline into a row of edge flags by smoothing it, differentiating it, dropping weak
 * slopes and keeping local extrema. run builds the complete map apart from the output and assigns
 * it at the end, so the output's earlier size does not matter. Scanlines are handled
 * independently, each with a threshold taken from its own slopes.
 */
#include "imaging/BcScanlineEdgeDetector.h"

#include "base/KbImageGray8U.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Lower bound of the slope threshold: a steady ramp of 1 level per sample has the slope value 4 +
// 2 * 2 = 8 and is dropped.
constexpr float kMinThreshold = 10.0f;
constexpr float kDeviations = 0.25f;

} // namespace

BcScanlineEdgeDetector::BcScanlineEdgeDetector(const std::vector<BcScanline>* scanlines, KbImageGray8U* output)
    : scanlines_(scanlines), output_(output) {}

// The empty test must come before front(), which has no element to return on an empty vector.
bool BcScanlineEdgeDetector::hasValidInput() const {
    if (scanlines_ == nullptr || scanlines_->empty() || scanlines_->front().size() < 3)
        return false;
    const std::size_t length = scanlines_->front().size();
    return std::all_of(scanlines_->begin(), scanlines_->end(), [length](const BcScanline& s) { return s.size() == length; });
}

bool BcScanlineEdgeDetector::hasValidParameters() const {
    return hasValidInput() && output_ != nullptr &&
           output_->height() == static_cast<int>(scanlines_->size()) &&
           output_->width() == static_cast<int>(scanlines_->front().size());
}

bool BcScanlineEdgeDetector::run() {
    if (!hasValidInput() || output_ == nullptr)
        return false;
    const int width = static_cast<int>(scanlines_->front().size());
    const int height = static_cast<int>(scanlines_->size());
    KbImageGray8U map(width, height);
    map.clear();
    for (int r = 0; r < height; ++r) {
        const Waveform<unsigned char> edges = extractScanlineEdges((*scanlines_)[static_cast<std::size_t>(r)].samples());
        // edges[j] belongs to sample j + 1, so the first and last columns keep their cleared
        // value.
        for (int j = 0; j + 2 < width; ++j)
            map.setPixel(j + 1, r, edges[static_cast<std::size_t>(j)]);
    }
    *output_ = map;
    return true;
}

Waveform<unsigned char> BcScanlineEdgeDetector::extractScanlineEdges(const KbVector<unsigned char>& v) {
    const std::size_t n = v.size();
    if (n < 3)
        return {};
    Waveform<unsigned char> edges(n - 2);
    std::fill(edges.begin(), edges.end(), static_cast<unsigned char>(0));
    // With fewer than 5 samples none has two neighbours on both sides, so nothing is marked.
    if (n < 5)
        return edges;
    const auto at = [&v](std::size_t i) { return static_cast<float>(v[i]); };
    std::vector<float> smoothed(n, 0.0f);
    // The five weights add up to 1, so a flat stretch keeps its level.
    for (std::size_t i = 2; i + 2 < n; ++i)
        smoothed[i] = ((((0.0f + 0.00135f * at(i - 2)) + 0.157305f * at(i - 1)) + 0.68269f * at(i)) + 0.157305f * at(i + 1)) +
                      0.00135f * at(i + 2);
    std::vector<float> d(n, 0.0f);
    for (std::size_t i = 2; i + 2 < n; ++i)
        d[i] = (smoothed[i + 2] - smoothed[i - 2]) + 2.0f * (smoothed[i + 1] - smoothed[i - 1]);

    float sum = 0.0f;
    for (const float x : d)
        sum += x;
    const float mean = sum / static_cast<float>(n);
    float squares = 0.0f;
    for (const float x : d)
        squares += (x - mean) * (x - mean);
    const float deviation = std::sqrt(squares / static_cast<float>(n - 1));
    // The bar rises with the spread of the slopes: a mean of 2 and a deviation of 60 give 2 + 15 =
    // 17.
    const float threshold = std::max(mean + kDeviations * deviation, kMinThreshold);
    for (float& x : d)
        if (std::fabs(x) < threshold)
            x = 0.0f;

    for (std::size_t i = 1; i + 3 < n; ++i) {
        const float c = d[i];
        // One comparison is strict and the other is not, so a plateau is marked once: in 0, 40,
        // 40, 0 only the first 40 counts.
        const bool fallingEdge = c < d[i - 1] && d[i + 1] >= c;
        const bool risingEdge = c > d[i - 1] && c >= d[i + 1];
        // Without the zero test, a suppressed sample right after a negative slope would pass as a
        // maximum. The index shifts by one because edges starts at sample 1.
        if (c != 0.0f && (fallingEdge || risingEdge))
            edges[i - 1] = 1;
    }
    return edges;
}
