#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"

#include <cstddef>
#include <cstdint>
#include <numeric>

// Decides which pattern, if any, the runs of a binarized scanline form at a run
// index. `moduleWidth` and `inkSpread` describe the last match.
class BcIPatternMatchingStrategy {
public:
    explicit BcIPatternMatchingStrategy(float patternModules) : patternModules_(patternModules) {}
    virtual ~BcIPatternMatchingStrategy() = default;

    // The matched pattern's value, or -1.
    virtual int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) = 0;
    // Bar growth in pixels measured at the run index; 0 unless a matcher measures it.
    virtual float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex);

    // Modules the pattern spans.
    float patternModules() const { return patternModules_; }
    // Pixels per module of the last match.
    float moduleWidth() const { return moduleWidth_; }
    // Pixels taken off every bar and added to every space before matching.
    float inkSpread() const { return inkSpread_; }
    void setInkSpread(float inkSpread) { inkSpread_ = inkSpread; }
    // When on, match() measures the ink spread itself first.
    bool estimateInkSpread() const { return estimateInkSpread_; }
    void setEstimateInkSpread(bool estimate) { estimateInkSpread_ = estimate; }

protected:
    void setModuleWidth(float moduleWidth) { moduleWidth_ = moduleWidth; }
    // The width of a run with the ink spread taken off a bar or given to a space.
    float correctedWidth(const BcBinarizedWaveform& waveform, std::size_t run) const {
        const float width = static_cast<float>(waveform.run(run));
        return waveform.isWhite(run) ? width + inkSpread_ : width - inkSpread_;
    }

private:
    float patternModules_;
    float moduleWidth_ = 0;
    float inkSpread_ = 0;
    bool estimateInkSpread_ = false;
};

// Sum of runs [first, first + count) without wrapping.
inline unsigned sumOfRunWidths(const BcBinarizedWaveform& waveform, std::size_t first, std::size_t count) {
    const uint16_t* const begin = waveform.runs().data() + first;
    return std::accumulate(begin, begin + count, 0u);
}
