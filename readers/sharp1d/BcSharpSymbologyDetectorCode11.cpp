#include "readers/sharp1d/BcSharpSymbologyDetectorCode11.h"

#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "readers/sharp1d/Code11PatternMatcher.h"
#include "readers/sharp1d/Code11StartStopMatcher.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode11.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

using Description = BcSymbologyDescriptionCode11;

// The start character's module estimate, which weighs its wide elements as 2.5
// narrow ones: 1.33 at 1.5 pixels per module, 1.78 at 2.
constexpr float kFinestWholeSampleModule = 1.55f;
// A character of one wide element is 5 + r modules wide, one of two 4 + 2r, with r the
// wide-to-narrow ratio of 2 to 3: this share of the latter lies between the two.
constexpr float kOneWideShareOfTwoWide = 0.9375f;

int wideElementCount(int32_t value) {
    const Description::Pattern& pattern =
        value < static_cast<int32_t>(Description::dataPatterns().size()) ? Description::dataPatterns()[value]
                                                                        : Description::startStopPatterns().front();
    return static_cast<int>(std::count(pattern.begin(), pattern.end(), 2));
}

// At 1.5 pixels per module whole-sample runs put an edge a module off depending on where
// the scanline's samples fall, so scanlines of the same phase agree on the same misread: a
// wide space read narrow turns a two-wide character into a one-wide one, and two such
// digits pass the check digits often enough to be seen. The character keeps its width,
// which tells it from a true one-wide character: a module wider.
bool oneWideCharacterTooWide(const BcBinarizedWaveform& waveform, const BcSharpDetectionResult& result) {
    const std::size_t runsPerCharacter = Description::Pattern{}.size();
    std::vector<uint16_t> widths;
    std::vector<bool> twoWide;
    // The stop character has no gap: only the characters before it are compared.
    std::size_t run = static_cast<std::size_t>(result.startRun);
    for (std::size_t k = 0; k + 1 < result.values.size(); ++k, run += runsPerCharacter) {
        widths.push_back(waveform.sumOfRuns(run, run + runsPerCharacter));
        twoWide.push_back(wideElementCount(result.values[k]) == 2);
    }
    std::vector<uint16_t> twoWideWidths;
    for (std::size_t k = 0; k < widths.size(); ++k)
        if (twoWide[k])
            twoWideWidths.push_back(widths[k]);
    // The start character is one of them, in any reading that reaches the stop.
    if (twoWideWidths.empty())
        return false;
    auto middle = twoWideWidths.begin() + static_cast<std::ptrdiff_t>(twoWideWidths.size() / 2);
    std::nth_element(twoWideWidths.begin(), middle, twoWideWidths.end());
    const float limit = static_cast<float>(*middle) * kOneWideShareOfTwoWide;
    for (std::size_t k = 0; k < widths.size(); ++k)
        if (!twoWide[k] && static_cast<float>(widths[k]) > limit)
            return true;
    return false;
}

} // namespace

BcSharpSymbologyDetectorCode11::BcSharpSymbologyDetectorCode11() : BcISharpSymbologyDetector(BcSymbology::code11) {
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

bool BcSharpSymbologyDetectorCode11::detect(const BcBinarizedWaveform& waveform, int64_t startIndex) {
    BcISharpSymbologyDetector::detect(waveform, startIndex);
    if (result_.found() && startMatcher_->moduleWidth() < kFinestWholeSampleModule &&
        oneWideCharacterTooWide(waveform, result_)) {
        const int32_t read = result_.symbolsRead;
        result_ = BcSharpDetectionResult{};
        result_.symbolsRead = read;
    }
    return true;
}
