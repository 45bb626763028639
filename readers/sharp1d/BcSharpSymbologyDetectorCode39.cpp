/*
 * Sets up the inherited sharp detector for Code 39. One table supplies the data characters and the
 * character used at both ends. The start and symbol matchers are given limits for the gap after a
 * character, the end matcher none.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorCode39.h"

#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "readers/sharp1d/Code39EndMatcher.h"
#include "readers/sharp1d/Code39StartMatcher.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode39.h"
#include "symbologies/patterns/BcCode39Patterns.h"

namespace {

constexpr int32_t kStartStopValue = 43;
// Three wide elements at 2.5 modules and six narrow ones at 1: 7.5 + 6 = 13.5.
constexpr float kCharacterModules = 13.5f;
// Gap after a character, in module widths.
constexpr float kMinGap = 0.9f;
constexpr float kMaxGap = 6.5f;

} // namespace

BcSharpSymbologyDetectorCode39::BcSharpSymbologyDetectorCode39() : BcISharpSymbologyDetector(BcSymbology::code39) {
    setDescription(std::make_unique<BcSymbologyDescriptionCode39>());
    // Narrow ends at 1.7 modules and wide begins at 1.8, so a width of 1.75 belongs to neither.
    addWidthClass({1.0f, 0.0f, 1.7f});
    addWidthClass({2.5f, 1.8f, 4.0f});
    const auto& startStop = kCode39SymbolPatterns[kStartStopValue];
    addStartPattern(symbolPatternOf(kStartStopValue, startStop));
    addEndPattern(symbolPatternOf(kStartStopValue, startStop));
    // Stops short of 43, which keeps the start/stop character out of the data symbols.
    for (int32_t value = 0; value < kStartStopValue; ++value)
        addSymbolPattern(symbolPatternOf(value, kCode39SymbolPatterns[static_cast<std::size_t>(value)]));

    startMatcher_ = std::make_shared<Code39StartMatcher>(startPatterns_, widthClasses_, kCharacterModules, kMinGap, kMaxGap);
    startMatcher_->setEstimateInkSpread(true);
    endMatcher_ = std::make_shared<Code39EndMatcher>(endPatterns_, widthClasses_, kCharacterModules);
    endMatcher_->setEstimateInkSpread(true);
    symbolMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssignWithGap>(symbolPatterns_, widthClasses_,
                                                                                 kCharacterModules, kMinGap, kMaxGap);
}
