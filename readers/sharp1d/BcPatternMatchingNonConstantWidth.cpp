#include "readers/sharp1d/BcPatternMatchingNonConstantWidth.h"

#include <algorithm>

BcPatternMatchingNonConstantWidth::BcPatternMatchingNonConstantWidth(const std::vector<BcSymbolPattern>& patterns,
                                                                     const std::vector<BcWidthClass>& widthClasses)
    : BcPatternMatchingClassifyAndAssign(patterns, widthClasses, 0.0f) {}

float BcPatternMatchingNonConstantWidth::patternModuleCount(const BcBinarizedWaveform& waveform, std::size_t runIndex,
                                                            std::size_t elementCount, float) {
    if (elementCount == 0 || widthClasses().size() < 2)
        return 0.0f;
    const auto first = waveform.runs().begin() + static_cast<std::ptrdiff_t>(runIndex);
    const auto [smallest, largest] = std::minmax_element(first, first + static_cast<std::ptrdiff_t>(elementCount));
    const unsigned mid = (unsigned{*smallest} + unsigned{*largest}) / 2;
    const auto wide = static_cast<std::size_t>(
        std::count_if(first, first + static_cast<std::ptrdiff_t>(elementCount), [mid](uint16_t w) { return w > mid; }));
    if (wide > maxWideElements() || wide < minWideElements())
        return 0.0f;
    const std::size_t narrow = elementCount - wide;
    return static_cast<float>(narrow) * widthClasses()[0].nominal + static_cast<float>(wide) * widthClasses()[1].nominal;
}
