#include "readers/sharp1d/BcSharpSymbologyDetectorCode11.h"

#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "readers/sharp1d/Code11PatternMatcher.h"
#include "readers/sharp1d/Code11StartStopMatcher.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode11.h"

#include <span>

BcSharpSymbologyDetectorCode11::BcSharpSymbologyDetectorCode11() : BcISharpSymbologyDetector(BcSymbology::code11) {
    using Description = BcSymbologyDescriptionCode11;
    setDescription(std::make_unique<Description>());
    // Wide elements are drawn two to three narrow ones wide: taken as 2.5 the module
    // estimate of a character stays near the narrow width either way, so that at
    // 1.5 pixels per module a narrow element rounded up to 2 pixels stays narrow.
    addWidthClass({1.0f, 0.5f, 1.65f});
    addWidthClass({2.5f, 1.85f, 4.0f});
    const Description::Pattern& startStop = Description::startStopPatterns().front();
    addStartPattern(symbolPatternOf(Description::kStartStopValue, startStop));
    // The stop character has no gap after it.
    addEndPattern(symbolPatternOf(Description::kStartStopValue, std::span(startStop).first(startStop.size() - 1)));
    const auto& data = Description::dataPatterns();
    for (std::size_t value = 0; value < data.size(); ++value)
        addSymbolPattern(symbolPatternOf(static_cast<int32_t>(value), data[value]));

    // Below two samples per module a binarizer's threshold moves every edge by as much as
    // half a module; the start and stop characters measure it.
    startMatcher_ = std::make_shared<Code11StartStopMatcher>(startPatterns_, widthClasses_);
    startMatcher_->setEstimateInkSpread(true);
    endMatcher_ = std::make_shared<Code11StartStopMatcher>(endPatterns_, widthClasses_);
    endMatcher_->setEstimateInkSpread(true);
    symbolMatcher_ = std::make_shared<Code11PatternMatcher>(symbolPatterns_, widthClasses_);
    quietZone_ = {false, false, false, false};
}
