#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

// A classifying match for codes whose characters differ in width: the module
// count comes from the number of wide elements, which must lie within the
// subclass's limits. The first width class is the narrow one, the second the wide.
class BcPatternMatchingNonConstantWidth : public BcPatternMatchingClassifyAndAssign {
public:
    BcPatternMatchingNonConstantWidth(const std::vector<BcSymbolPattern>& patterns,
                                      const std::vector<BcWidthClass>& widthClasses);

    float patternModuleCount(const BcBinarizedWaveform& waveform, std::size_t runIndex, std::size_t elementCount,
                             float width) override;
    virtual unsigned char maxWideElements() const = 0;
    virtual unsigned char minWideElements() const = 0;
};
