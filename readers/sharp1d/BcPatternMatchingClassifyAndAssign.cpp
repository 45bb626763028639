#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

BcPatternMatchingClassifyAndAssign::BcPatternMatchingClassifyAndAssign(const std::vector<BcSymbolPattern>& patterns,
                                                                       const std::vector<BcWidthClass>& widthClasses,
                                                                       float patternModules)
    : BcIPatternMatchingStrategy(patternModules), widthClasses_(widthClasses), patterns_(patterns),
      classes_(patterns.empty() ? 0 : patterns.front().elements.size()) {}

float BcPatternMatchingClassifyAndAssign::patternModuleCount(const BcBinarizedWaveform&, std::size_t, std::size_t,
                                                             float) {
    return patternModules();
}

int BcPatternMatchingClassifyAndAssign::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    const std::size_t count = classes_.size();
    if (count == 0 || runIndex + count > waveform.runCount())
        return -1;
    const unsigned total = sumOfRunWidths(waveform, runIndex, count);
    if (estimateInkSpread())
        setInkSpread(computeInkSpread(waveform, runIndex));
    float width = static_cast<float>(total);
    if (count % 2 == 1)
        width -= inkSpread();
    const float modules = patternModuleCount(waveform, runIndex, count, width);
    if (modules == 0.0f)
        return -1;
    const float module = width / modules;
    setModuleWidth(module);
    // Classes are written to a byte buffer, which may alias anything: keep what
    // the loop reads in locals.
    const std::size_t classCount = widthClasses_.size();
    const BcWidthClass* const classes = widthClasses_.data();
    for (std::size_t k = 0; k < count; ++k) {
        const float corrected = correctedWidth(waveform, runIndex + k);
        std::size_t j = 0;
        while (j < classCount && !(classes[j].lower * module <= corrected && corrected < classes[j].upper * module))
            ++j;
        if (j == classCount)
            return -1;
        classes_[k] = static_cast<unsigned char>(j + 1);
    }
    for (const BcSymbolPattern& pattern : patterns_)
        if (pattern.elements == classes_)
            return pattern.value;
    return -1;
}
