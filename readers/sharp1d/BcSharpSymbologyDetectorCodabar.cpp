/*
 * Sets up the inherited sharp detector to read Codabar; the constructor supplies the character
 * patterns, the width classes and the matchers, and the scan itself is the base class's. The order
 * inside matters: description, patterns and classes are in place before the matchers are built
 * from them.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorCodabar.h"

#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "readers/sharp1d/CodabarEndMatcher.h"
#include "readers/sharp1d/CodabarPatternMatcher.h"
#include "readers/sharp1d/CodabarStartMatcher.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCodabar.h"
#include "symbologies/patterns/BcCodabarPatterns.h"

namespace {

constexpr int32_t kFirstStartStopValue = 16;
constexpr int32_t kValueCount = 20;
// Gap after a character, in module widths.
constexpr float kGapLimit = 4.5f;

} // namespace

BcSharpSymbologyDetectorCodabar::BcSharpSymbologyDetectorCodabar() : BcISharpSymbologyDetector(BcSymbology::codabar) {
    setDescription(std::make_unique<BcSymbologyDescriptionCodabar>());
    // Nominal width, then lower and upper bound, in modules: narrow goes up to 1.65, wide from
    // 1.85 to 4. A width between them, such as 1.75, fits neither class.
    addWidthClass({1.0f, 0.0f, 1.65f});
    addWidthClass({2.5f, 1.85f, 4.0f});
    // Values 16 to 19 go into both lists, so a code may open with one letter and close with
    // another.
    for (int32_t value = kFirstStartStopValue; value < kValueCount; ++value) {
        addStartPattern(symbolPatternOf(value, kCodabarSymbolPatterns[static_cast<std::size_t>(value)]));
        addEndPattern(symbolPatternOf(value, kCodabarSymbolPatterns[static_cast<std::size_t>(value)]));
    }
    for (int32_t value = 0; value < kFirstStartStopValue; ++value)
        addSymbolPattern(symbolPatternOf(value, kCodabarSymbolPatterns[static_cast<std::size_t>(value)]));

    // At two samples per module a binarizer's threshold moves every edge by as
    // much as half a module; the start and stop characters measure it.
    startMatcher_ = std::make_shared<CodabarStartMatcher>(startPatterns_, widthClasses_, kGapLimit);
    startMatcher_->setEstimateInkSpread(true);
    endMatcher_ = std::make_shared<CodabarEndMatcher>(endPatterns_, widthClasses_, description_->stopWidth());
    endMatcher_->setEstimateInkSpread(true);
    symbolMatcher_ = std::make_shared<CodabarPatternMatcher>(symbolPatterns_, widthClasses_, kGapLimit);
    quietZone_ = {false, false, false, false};
}
