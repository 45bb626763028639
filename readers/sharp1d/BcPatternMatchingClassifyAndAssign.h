#pragma once

#include "readers/sharp1d/BcIPatternMatchingStrategy.h"
#include "readers/sharp1d/BcSymbolPattern.h"
#include "readers/sharp1d/BcWidthClass.h"

#include <cstddef>
#include <vector>

// Classifies each element into a width class and looks the class sequence up
// among the patterns, whose elements are class numbers counted from 1. The
// pattern and class lists belong to the detector and must outlive the matcher.
class BcPatternMatchingClassifyAndAssign : public BcIPatternMatchingStrategy {
public:
    BcPatternMatchingClassifyAndAssign(const std::vector<BcSymbolPattern>& patterns,
                                       const std::vector<BcWidthClass>& widthClasses, float patternModules);

    int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
    // Modules spanned by the elementCount runs at runIndex of total width `width`; 0 rejects.
    virtual float patternModuleCount(const BcBinarizedWaveform& waveform, std::size_t runIndex,
                                     std::size_t elementCount, float width);

protected:
    const std::vector<BcWidthClass>& widthClasses() const { return widthClasses_; }
    std::size_t elementCount() const { return classes_.size(); }

private:
    const std::vector<BcWidthClass>& widthClasses_;
    const std::vector<BcSymbolPattern>& patterns_;
    std::vector<unsigned char> classes_;
};
