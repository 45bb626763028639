#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

// A classifying match for codes whose characters differ in width: the module
// count comes from the number of wide elements, which must lie within the
// subclass's limits. The first width class is the narrow one, the second the wide.
class BcPatternMatchingNonConstantWidth : public BcPatternMatchingClassifyAndAssign {
public:
    BcPatternMatchingNonConstantWidth(const std::vector<BcSymbolPattern>& patterns,
                                      const std::vector<BcWidthClass>& widthClasses);

    int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
    float patternModuleCount(const BcBinarizedWaveform& waveform, std::size_t runIndex, std::size_t elementCount,
                             float width) override;
    virtual unsigned char maxWideElements() const = 0;
    virtual unsigned char minWideElements() const = 0;

private:
    // Whether an element of the last count lay just halfway, and whether such elements count as wide.
    bool midwayElement_ = false;
    bool midwayIsWide_ = false;
};
