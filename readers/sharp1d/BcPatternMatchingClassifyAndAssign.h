#pragma once

#include "readers/sharp1d/BcIPatternMatchingStrategy.h"
#include "readers/sharp1d/BcSymbolPattern.h"
#include "readers/sharp1d/BcWidthClass.h"

#include <cstddef>
#include <cstdint>
#include <utility>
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
    std::size_t elementCount() const { return elementCount_; }

private:
    // The class sequences packed into keys, sorted, the first pattern of each
    // key kept. Rebuilt when the detector's list was resized or moved since.
    void indexPatterns();
    int lookUp(uint64_t key) const;
    // Whether any pattern has this class at this element.
    bool classAllowed(std::size_t element, std::size_t widthClass) const;

    const std::vector<BcWidthClass>& widthClasses_;
    const std::vector<BcSymbolPattern>& patterns_;
    std::size_t elementCount_ = 0;
    std::vector<std::pair<uint64_t, int32_t>> index_;
    // Per element, bit c set when some pattern has class c there; all bits for classes from 64.
    std::vector<uint64_t> allowedClasses_;
    const BcSymbolPattern* indexedData_ = nullptr;
    std::size_t indexedSize_ = 0;
    unsigned bitsPerClass_ = 0;
    std::size_t largestClass_ = 0;
};
