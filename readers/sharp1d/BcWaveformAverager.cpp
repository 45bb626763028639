/*
 * Builds one mean profile of a code from several scanlines by bringing each onto the same sample
 * grid and summing it with weights. setTemplate only stores the reference for the correlation
 * check and adds nothing to the sums, so the first scanline has to go through addScanline as well
 * to count in the mean. addScanline resamples, compares the leading code units with the template
 * and then accumulates; average divides the sums by the summed weights and leaves both unchanged.
 */
#include "readers/sharp1d/BcWaveformAverager.h"

#include "imaging/KbRoundHalfAway.h"
#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace {

// The 16-bit sums hold 64 scanlines of 2 x 255 each.
constexpr std::size_t kMaxScanlines = 64;
// At 64 scanlines a grid sample sums to at most 64 x 2 x 255 = 32640, which fits a short, and its
// weights to 128, which fits a byte.
constexpr unsigned char kNormalWeight = 2;
constexpr unsigned char kWideRunWeight = 1;

template <typename T>
Waveform<T> zeros(std::size_t length) {
    Waveform<T> waveform(length);
    std::fill(waveform.begin(), waveform.end(), T{0});
    return waveform;
}

float meanOver(const KbVector<unsigned char>& samples, std::size_t first, std::size_t length) {
    if (length == 0)
        return 0.0f;
    float sum = 0.0f;
    for (std::size_t k = 0; k < length; ++k)
        sum += static_cast<float>(samples[first + k]);
    return sum / static_cast<float>(length);
}

// std::roundf as a whole number; without the library call, which took a third of the
// resampling, wherever the value fits an int, as grid positions do.
long long roundedHalfAway(float value) {
    if (std::fabs(value) < 2147483648.0f)
        return kbRoundHalfAway(value);
    return static_cast<long long>(std::roundf(value));
}

} // namespace

void computeRunWeights(std::vector<unsigned char>& weights, const BcBinarizedWaveform& runs,
                       const BcISymbologyDescription& description, uint16_t first, uint16_t last) {
    weights.assign(runs.totalWidth(), kNormalWeight);
    // A description without a minimum width measures in whole pixels.
    const auto minimumWidth = static_cast<uint16_t>(static_cast<int>(description.minimumWidth()));
    // A span from 100 to 290 with minimum width 95 gives modules of 2 samples; a quiet zone of 10
    // then makes 20 the limit, so a run of 21 is weighted down and one of 20 is not.
    const int moduleWidth = (last - first) / std::max<int>(minimumWidth, 1);
    const auto wide = static_cast<uint16_t>(static_cast<int>(description.quietZoneBefore()) * std::max(moduleWidth, 1));
    uint16_t position = 0;
    for (const uint16_t width : runs.runs()) {
        const int runEnd = position + width - 1;
        if (runEnd >= first) {
            if (width > wide)
                for (int k = std::max<int>(position, first); k <= runEnd && k < static_cast<int>(weights.size()); ++k)
                    weights[static_cast<std::size_t>(k)] = kWideRunWeight;
            // The run that reaches past last is weighted over its whole length before the walk
            // stops; the runs after it keep the normal weight.
            if (static_cast<uint16_t>(position + width) > last)
                break;
        }
        position = static_cast<uint16_t>(position + width);
    }
}

std::pair<float, float> correlateWithTemplate(const KbVector<unsigned char>& samples,
                                              const std::vector<float>& deviations, std::size_t first,
                                              std::size_t length) {
    // Cutting the length keeps reads inside both arrays. A start beyond the samples, or an empty
    // template, leaves length 0 and so a correlation of 0.
    length = std::min({length, deviations.size(), first < samples.size() ? samples.size() - first : 0});
    const float mean = meanOver(samples, first, length);
    float sxy = 0.0f;
    float sxx = 0.0f;
    float stt = 0.0f;
    for (std::size_t k = 0; k < length; ++k) {
        // Subtracting the window's own mean and dividing by both spreads makes the result
        // independent of brightness and contrast. A flat window has no spread and gives 0 instead
        // of a division by zero.
        const float x = static_cast<float>(samples[first + k]) - mean;
        sxy += x * deviations[k];
        sxx += x * x;
        stt += deviations[k] * deviations[k];
    }
    const float denominator = std::sqrt(sxx * stt);
    return {denominator < FLT_EPSILON ? 0.0f : sxy / denominator, denominator};
}

BcWaveformAverager::BcWaveformAverager(const BcISymbologyDescription* description, uint16_t marginUnits,
                                       uint16_t codeUnits, uint16_t samplesPerUnit)
    : description_(description), codeUnits_(codeUnits), marginUnits_(marginUnits), samplesPerUnit_(samplesPerUnit),
      length_(static_cast<uint16_t>(samplesPerUnit * (codeUnits + 2 * marginUnits))),
      sums_(zeros<short>(length_)), weightSums_(zeros<unsigned char>(length_)) {}

// The grid begins with the leading margin, so the code starts after it: 4 samples per unit and 10
// margin units put it at grid sample 40.
std::size_t BcWaveformAverager::windowStart() const {
    return std::min<std::size_t>(static_cast<uint16_t>(samplesPerUnit_ * marginUnits_), length_);
}

// The first correlationWindow_ units of the code, cut at the end of the grid
// when the code is shorter.
std::size_t BcWaveformAverager::windowLength() const {
    return std::min(samplesPerUnit_ * correlationWindow_, length_ - windowStart());
}

std::pair<Waveform<unsigned char>, Waveform<unsigned char>> BcWaveformAverager::resampleCodeRegion(
    const BcBinarizedWaveform& runs, const KbVector<unsigned char>& samples, uint16_t start, uint16_t end) {
    std::pair<Waveform<unsigned char>, Waveform<unsigned char>> region{zeros<unsigned char>(length_),
                                                                       zeros<unsigned char>(length_)};
    const std::size_t sampleCount = samples.size();
    const unsigned gridSamples = unsigned{codeUnits_} * samplesPerUnit_;
    // The all-zero weights returned here make such a scanline add nothing to the sums or to the
    // divisor.
    if (sampleCount == 0 || gridSamples == 0)
        return region;
    // A backward reading has start above end, while the weighting walks the runs upwards and needs
    // its bounds in ascending order.
    if (description_ != nullptr)
        computeRunWeights(runWeights_, runs, *description_, std::min(start, end), std::max(start, end));
    else
        runWeights_.assign(runs.totalWidth(), kNormalWeight);
    // Negative when reading backwards. From 100 to 290 over 380 grid samples the step is 0.5, so
    // with a margin of 40 grid sample 40 reads sample 100 and grid sample 0 reads sample 80.
    const float step = static_cast<float>(end - start) / static_cast<float>(gridSamples);
    const long long margin = static_cast<long long>(samplesPerUnit_) * marginUnits_;
    const long long lastSample = static_cast<long long>(sampleCount) - 1;
    const long long weightCount = static_cast<long long>(runWeights_.size());
    for (std::size_t i = 0; i < length_; ++i) {
        // Rounding the offset before start is added treats both directions alike: half a sample
        // becomes 1 forwards and -1 backwards.
        const long long offset = roundedHalfAway(static_cast<float>(static_cast<long long>(i) - margin) * step);
        // Where the margin reaches off the scanline, its first or last sample is repeated.
        const long long g = std::clamp(offset + start, 0LL, lastSample);
        region.first[i] = samples[static_cast<std::size_t>(g)];
        // Backward readings look the weight up from the far end: with 200 weights, sample 30 takes
        // entry 169.
        const long long w = end < start ? weightCount - 1 - g : g;
        region.second[i] = w >= 0 && w < weightCount ? runWeights_[static_cast<std::size_t>(w)] : kNormalWeight;
    }
    return region;
}

void BcWaveformAverager::setTemplate(const BcBinarizedWaveform& runs, const KbVector<unsigned char>& samples,
                                     uint16_t start, uint16_t end) {
    template_ = resampleCodeRegion(runs, samples, start, end).first;
    const std::size_t first = windowStart();
    const std::size_t length = windowLength();
    templateMean_ = meanOver(template_, first, length);
    templateDeviations_.clear();
    for (std::size_t k = 0; k < length; ++k)
        templateDeviations_.push_back(static_cast<float>(template_[first + k]) - templateMean_);
}

bool BcWaveformAverager::addScanline(const BcBinarizedWaveform& runs, const KbVector<unsigned char>& samples,
                                     uint16_t start, uint16_t end, bool checkCorrelation) {
    if (added_ >= kMaxScanlines)
        return false;
    const auto [grid, weight] = resampleCodeRegion(runs, samples, start, end);
    if (checkCorrelation) {
        const float correlation = correlateWithTemplate(grid, templateDeviations_, windowStart(), windowLength()).first;
        // The correlation has to exceed the limit, so exactly 0.75 is refused, as is the 0 of a
        // flat scanline or of a check made before setTemplate. A refused scanline leaves the sums
        // and the count untouched.
        if (!(correlation > minCorrelation_))
            return false;
    }
    for (std::size_t i = 0; i < length_; ++i) {
        sums_[i] = static_cast<short>(sums_[i] + grid[i] * weight[i]);
        weightSums_[i] = static_cast<unsigned char>(weightSums_[i] + weight[i]);
    }
    ++added_;
    return true;
}

// Values 200 at weight 2 and 100 at weight 1 give 500 / 3, truncated to 166.
void BcWaveformAverager::average(Waveform<unsigned char>& out) const {
    out.resize(length_);
    // Empty grid samples divide by 1 without storing it, so that an average
    // taken early does not weigh in on the scanlines added later.
    for (std::size_t i = 0; i < length_; ++i)
        out[i] = static_cast<unsigned char>(sums_[i] / std::max<int>(weightSums_[i], 1));
}
