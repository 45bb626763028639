/*
 * Sets up the inherited sharp detector for Code 93, whose elements are matched by soft assignment,
 * so no width classes are added. The start, end and symbol matchers share the same tolerances and
 * differ in patterns and module count.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorCode93.h"

#include "readers/sharp1d/BcPatternMatchingSoftAssign.h"
#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode93.h"
#include "symbologies/patterns/BcCode93Patterns.h"

namespace {

constexpr int32_t kStartStopValue = 47;
constexpr float kElementTolerance = 0.7f;
constexpr float kTotalTolerance = 0.6f;

} // namespace

BcSharpSymbologyDetectorCode93::BcSharpSymbologyDetectorCode93() : BcISharpSymbologyDetector(BcSymbology::code93) {
    setDescription(std::make_unique<BcSymbologyDescriptionCode93>());
    addStartPattern(symbolPatternOf(kStartStopValue, kCode93SymbolPatterns[kStartStopValue]));
    // The stop shares value 47 with the start but has its own pattern, which ends in an extra
    // one-module bar.
    addEndPattern(symbolPatternOf(kStartStopValue, kCode93StopPattern));
    for (int32_t value = 0; value < kStartStopValue; ++value)
        addSymbolPattern(symbolPatternOf(value, kCode93SymbolPatterns[static_cast<std::size_t>(value)]));

    startMatcher_ = std::make_shared<BcPatternMatchingSoftAssign>(startPatterns_, 9.0f, kElementTolerance, kTotalTolerance);
    // Nine modules of the character plus that closing bar.
    endMatcher_ = std::make_shared<BcPatternMatchingSoftAssign>(endPatterns_, 10.0f, kElementTolerance, kTotalTolerance);
    symbolMatcher_ = std::make_shared<BcPatternMatchingSoftAssign>(symbolPatterns_, 9.0f, kElementTolerance, kTotalTolerance);
}
