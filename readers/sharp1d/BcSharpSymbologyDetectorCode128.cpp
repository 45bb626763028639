/*
 * Reads Code 128 in up to two passes over the same runs. readSymbols lets the base class's read go
 * first; when that fails, readWithBrokenBar starts over at the same position and treats the symbol
 * picked by the locator as having one bar split in three. If both fail, the pass that got further
 * supplies the values.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorCode128.h"

#include "readers/sharp1d/BcBrokenSymbolLocator.h"
#include "readers/sharp1d/BcPatternMatchingE2ESoftAssign.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode128.h"
#include "symbologies/patterns/BcCode128Patterns.h"

namespace {

constexpr int32_t kStopValue = 106;
constexpr int32_t kFirstStartValue = 103;
// The broken bar's two extra runs.
constexpr int64_t kBrokenBarExtraRuns = 2;

BcSymbolPattern patternOf(int32_t value) {
    const auto& widths = kCode128SymbolPatterns[static_cast<std::size_t>(value)];
    return {value, {widths.begin(), widths.end()}};
}

} // namespace

BcSharpSymbologyDetectorCode128::BcSharpSymbologyDetectorCode128() : BcISharpSymbologyDetector(BcSymbology::code128) {
    setDescription(std::make_unique<BcSymbologyDescriptionCode128>());
    // Values 103 to 105 are the start characters, 0 to 102 the symbols and 106 the stop.
    for (int32_t value = kFirstStartValue; value < kStopValue; ++value)
        addStartPattern(patternOf(value));
    addEndPattern({kStopValue, {kCode128StopPattern.begin(), kCode128StopPattern.end()}});
    for (int32_t value = 0; value < kFirstStartValue; ++value)
        addSymbolPattern(patternOf(value));

    startMatcher_ = std::make_shared<BcPatternMatchingE2ESoftAssign>(startPatterns_, 11.0f);
    // The stop pattern's 13 modules less the final bar's 2.
    endMatcher_ = std::make_shared<BcPatternMatchingE2ESoftAssign>(endPatterns_, 11.0f);
    symbolMatcher_ = std::make_shared<BcPatternMatchingE2ESoftAssign>(symbolPatterns_, 11.0f);
    brokenBarMatcher_ = std::make_unique<BcPatternMatchingSoftAssignBrokenBar>(symbolPatterns_, 11.0f, 0.8f, 0.25f);
}

bool BcSharpSymbologyDetectorCode128::readSymbols(const BcBinarizedWaveform& waveform, int64_t position,
                                                  std::vector<int32_t>& values, int32_t& endRun) {
    // Without a start value there is nothing to open a second list with, so the plain read stands
    // alone.
    if (values.empty())
        return BcISharpSymbologyDetector::readSymbols(waveform, position, values, endRun);
    // Saved first because the base read changes values, and the second pass needs a list holding
    // the start value alone.
    const int32_t startValue = values.front();
    if (BcISharpSymbologyDetector::readSymbols(waveform, position, values, endRun))
        return true;
    std::vector<int32_t> repaired{startValue};
    if (readWithBrokenBar(waveform, position, repaired, endRun)) {
        values = std::move(repaired);
        return true;
    }
    // The longer list is kept, to show how far the read got.
    if (repaired.size() > values.size())
        values = std::move(repaired);
    return false;
}

bool BcSharpSymbologyDetectorCode128::readWithBrokenBar(const BcBinarizedWaveform& waveform, int64_t position,
                                                        std::vector<int32_t>& values, int32_t& endRun) {
    const BcISymbologyDescription& d = *description_;
    BcBrokenSymbolLocator locator(description_.get());
    locator.locate(waveform);
    const int broken = locator.brokenSymbolIndex();
    int64_t p = position;
    for (int32_t i = 0; i < d.maximumSymbolCount(); ++i) {
        const auto run = static_cast<std::size_t>(p);
        // If broken equals no index reached here, the whole pass uses the plain match.
        const int value = i == broken ? brokenBarMatcher_->matchBrokenBar(waveform, run)
                                      : brokenBarMatcher_->match(waveform, run);
        if (value < 0)
            return false;
        values.push_back(value);
        // A Code 128 symbol has 6 elements, so the next one starts 6 runs on, or 8 after the split
        // bar.
        p += d.elementsPerSymbol() + (i == broken ? kBrokenBarExtraRuns : 0);
        // An empty optional means the code goes on; otherwise its bool is the outcome of the whole
        // pass.
        if (const std::optional<bool> ended = endsRead(waveform, p, i, values, endRun, *brokenBarMatcher_))
            return *ended;
    }
    return false;
}
