#include "readers/sharp1d/BcSharpSymbologyDetectorITF.h"

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"
#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "readers/sharp1d/ITFEndMatcher.h"
#include "readers/sharp1d/ITFStartMatcher.h"
#include "symbologies/descriptions/BcSymbologyDescriptionITF.h"
#include "symbologies/patterns/BcTwoOfFivePatterns.h"

#include <array>

namespace {

constexpr std::array<uint8_t, 4> kStartPattern = {1, 1, 1, 1};
constexpr std::array<uint8_t, 3> kStopPattern = {2, 1, 1};
constexpr int32_t kStartStopValue = 10;
constexpr int64_t kDigitElements = 5;
constexpr int64_t kPairElements = 2 * kDigitElements;
// A pair is 14 to 18 narrow modules wide as its wide elements are 2 to 3 of them;
// the bounds allow for ink spread and a slanted scanline.
constexpr float kPairModulesLow = 12.0f;
constexpr float kPairModulesHigh = 22.0f;

} // namespace

BcSharpSymbologyDetectorITF::BcSharpSymbologyDetectorITF() : BcISharpSymbologyDetector(BcSymbology::itf) {
    setDescription(std::make_unique<BcSymbologyDescriptionITF>());
    addWidthClass({1.0f, 0.5f, 1.5f});
    addWidthClass({2.25f, 1.7f, 3.3f});
    addStartPattern(symbolPatternOf(kStartStopValue, kStartPattern));
    addEndPattern(symbolPatternOf(kStartStopValue, kStopPattern));
    for (std::size_t digit = 0; digit < kTwoOfFiveDigitPatterns.size(); ++digit)
        addSymbolPattern(symbolPatternOf(static_cast<int32_t>(digit), kTwoOfFiveDigitPatterns[digit]));

    const BcISymbologyDescription& d = *description_;
    startMatcher_ = std::make_shared<ITFStartMatcher>(startPatterns_, widthClasses_, d.startWidth());
    startMatcher_->setEstimateInkSpread(true);
    endMatcher_ = std::make_shared<ITFEndMatcher>(endPatterns_, widthClasses_, d.stopWidth());
    endMatcher_->setEstimateInkSpread(true);
    symbolMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(symbolPatterns_, widthClasses_, d.symbolWidth());
    quietZone_ = {false, false, true, false};
}

int BcSharpSymbologyDetectorITF::matchInterleavedDigit(const BcBinarizedWaveform& waveform, int64_t position,
                                                       int64_t first) {
    BcBinarizedWaveform digit;
    for (int64_t k = first; k < kPairElements; k += 2)
        digit.appendRun(waveform.run(static_cast<std::size_t>(position + k)), digit.runCount() % 2 == 0);
    return symbolMatcher_->match(digit, 0);
}

bool BcSharpSymbologyDetectorITF::pairFitsStart(const BcBinarizedWaveform& waveform, int64_t position) const {
    const float module = startMatcher_->moduleWidth();
    const auto pair = static_cast<float>(waveform.sumOfRuns(static_cast<std::size_t>(position),
                                                            static_cast<std::size_t>(position + kPairElements)));
    return pair >= kPairModulesLow * module && pair <= kPairModulesHigh * module;
}

bool BcSharpSymbologyDetectorITF::readSymbols(const BcBinarizedWaveform& waveform, int64_t position,
                                              std::vector<int32_t>& values, int32_t& endRun) {
    const BcISymbologyDescription& d = *description_;
    const int32_t maximum = d.maximumSymbolCount();
    if (maximum <= 1 || position < 0)
        return false;
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    const int32_t pairs = maximum / 2;
    // One pass per pair, and a last one that only tries the end after the
    // longest code: testing the end only before a pair would make a code of the
    // maximum length unreadable.
    for (int32_t pass = 0; pass <= pairs; ++pass) {
        const int64_t remaining = runCount - position;
        if (remaining < d.stopElements())
            return false;
        bool full = false;
        if (static_cast<int32_t>(values.size()) >= d.minimumSymbolCount() &&
            matchEndPattern(waveform, position, values, full)) {
            endRun = static_cast<int32_t>(position) + d.stopElements();
            return true;
        }
        if (pass == pairs || remaining < kPairElements)
            return false;
        // Four elements of about one width pass for the start pattern, as can the
        // cut-off rest of a code at a picture's edge: its module must be the pairs'.
        if (pass == 0 && !pairFitsStart(waveform, position))
            return false;
        symbolMatcher_->setInkSpread(0.0f);
        const int inBars = matchInterleavedDigit(waveform, position, 0);
        if (inBars < 0)
            return false;
        values.push_back(inBars);
        const int inSpaces = matchInterleavedDigit(waveform, position, 1);
        if (inSpaces < 0)
            return false;
        values.push_back(inSpaces);
        position += kPairElements;
    }
    return false;
}
