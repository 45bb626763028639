#include "readers/sharp1d/BcSharpSymbologyDetectorUPCE.h"

#include "readers/sharp1d/BcUpceEndPatternMatching.h"
#include "symbologies/descriptions/BcSymbologyDescriptionUPCE.h"

namespace {

constexpr int32_t kGuardValue = 20;
constexpr int32_t kDigitElements = 4;
constexpr float kMinimumDigitWidthSum = 6.0f;
// At 1.5 pixels per module the edges' rounding to whole pixels alone costs correct reads
// up to 6.9 where they are read without the guards' ink spread (5.8 with it); wrong digits
// read in the same frames cost from 7.5.
constexpr float kMaximumDigitCostSum = 7.0f;

} // namespace

BcSharpSymbologyDetectorUPCE::BcSharpSymbologyDetectorUPCE() {
    setDescription(std::make_unique<BcSymbologyDescriptionUPCE>());
    setSymbology(BcSymbology::upce);
    endPatterns_.clear();
    addEndPattern({kGuardValue, {1, 1, 1, 1, 1, 1}});
    endMatcher_ = std::make_shared<BcUpceEndPatternMatching>(endPatterns_, widthClasses_, 6.0f);
    // The digits are left-half digits read as the EAN-13 left half reads them.
    symbolMatcher_ = leftMatcher_;
    quietZone_ = {false, false, true, false};
}

float BcSharpSymbologyDetectorUPCE::measureInkSpread(const BcBinarizedWaveform& waveform, int64_t position) {
    const int64_t endGuard = position + kDigitElements * description_->minimumSymbolCount();
    const float start = startMatcher_->inkSpread();
    if (endGuard + description_->stopElements() > static_cast<int64_t>(waveform.runCount()))
        return start;
    return (start + endMatcher_->computeInkSpread(waveform, static_cast<std::size_t>(endGuard))) / 2.0f;
}

bool BcSharpSymbologyDetectorUPCE::readDigits(const BcBinarizedWaveform& waveform, int64_t position, float inkSpread,
                                              std::vector<int32_t>& values, int32_t& endRun) {
    leftMatcher_->setInkSpread(inkSpread);
    endMatcher_->setInkSpread(inkSpread);
    if (description_->maximumSymbolCount() <= 0)
        return false;

    int64_t p = position;
    float widthSum = 0.0f;
    float costSum = 0.0f;
    for (int32_t digit = 0; digit < description_->minimumSymbolCount(); ++digit) {
        const int value = leftMatcher_->match(waveform, static_cast<std::size_t>(p));
        if (value < 0)
            return false;
        widthSum += leftMatcher_->moduleWidth();
        costSum += leftMatcher_->lastScore();
        values.push_back(value);
        p += kDigitElements;
    }
    return finishRead(waveform, p, values, widthSum, costSum, kMinimumDigitWidthSum, kMaximumDigitCostSum, endRun);
}
