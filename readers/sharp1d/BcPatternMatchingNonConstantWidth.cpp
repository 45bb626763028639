#include "readers/sharp1d/BcPatternMatchingNonConstantWidth.h"

#include <algorithm>

BcPatternMatchingNonConstantWidth::BcPatternMatchingNonConstantWidth(const std::vector<BcSymbolPattern>& patterns,
                                                                     const std::vector<BcWidthClass>& widthClasses)
    : BcPatternMatchingClassifyAndAssign(patterns, widthClasses, 0.0f) {}

float BcPatternMatchingNonConstantWidth::patternModuleCount(const BcBinarizedWaveform& waveform, std::size_t runIndex,
                                                            std::size_t elementCount, float) {
    if (elementCount == 0 || widthClasses().size() < 2)
        return 0.0f;
    // Wide and narrow are told apart on the widths the classes will see: at one or
    // two samples per module an ink spread of one sample makes a narrow bar as
    // wide as a wide space.
    float smallest = correctedWidth(waveform, runIndex);
    float largest = smallest;
    for (std::size_t k = 1; k < elementCount; ++k) {
        const float width = correctedWidth(waveform, runIndex + k);
        smallest = std::min(smallest, width);
        largest = std::max(largest, width);
    }
    const float mid = (smallest + largest) / 2.0f;
    std::size_t wide = 0;
    for (std::size_t k = 0; k < elementCount; ++k) {
        const float width = correctedWidth(waveform, runIndex + k);
        midwayElement_ = midwayElement_ || width == mid;
        wide += width > mid || (width == mid && midwayIsWide_) ? 1 : 0;
    }
    if (wide > maxWideElements() || wide < minWideElements())
        return 0.0f;
    const std::size_t narrow = elementCount - wide;
    return static_cast<float>(narrow) * widthClasses()[0].nominal + static_cast<float>(wide) * widthClasses()[1].nominal;
}

int BcPatternMatchingNonConstantWidth::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    // An element just halfway between the narrowest and the widest may be either: wide
    // ones of 5 and 7 samples beside narrow ones of 3 (1.5 pixels per module read at
    // half-pixel steps) put a wide one there.
    midwayElement_ = false;
    midwayIsWide_ = false;
    const int value = BcPatternMatchingClassifyAndAssign::match(waveform, runIndex);
    if (value >= 0 || !midwayElement_)
        return value;
    midwayIsWide_ = true;
    return BcPatternMatchingClassifyAndAssign::match(waveform, runIndex);
}
