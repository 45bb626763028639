/*
 * Reads the digits of an EAN symbol from the run after its start guard through to the end guard.
 * readSymbols averages the ink spread of the guards within reach and passes it to readDigits,
 * which takes the left half, the centre guard and the right half in turn. readHalf adds up module
 * widths and match costs over both halves, and finishRead accepts or refuses the symbol on those
 * sums and the end guard. When a small measured spread leads to no read, the digits are tried once
 * more with none.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorEAN13UPCA.h"

#include "readers/sharp1d/BcEanUpcMiddlePatternMatching.h"
#include "readers/sharp1d/BcEanUpcStartEndPatternMatching.h"
#include "symbologies/descriptions/BcSymbologyDescriptionEAN13UPCA.h"
#include "symbologies/patterns/BcEANUPCPatterns.h"

#include <cmath>

namespace {

// Lies just above the digit values 0 to 19, so a guard's value cannot be taken for a digit's.
constexpr int32_t kGuardValue = 20;
constexpr int32_t kDigitElements = 4;
constexpr int32_t kCentreGuardElements = 5;
// Below one pixel per module the digits are guesses. Not more for EAN-8: its eight digits
// drawn at 1.5 pixels per module measure from 11.9.
constexpr float kMinimumModuleWidth = 1.0f;
// At 1.5 pixels per module the edges' rounding to whole pixels costs correct reads of
// twelve digits up to 14.1; wrong digits read in the same frames cost from 14.65.
constexpr float kMaximumDigitCostSum = 14.0f;
// A guard's ink spread that may be its edges' rounding to whole pixels alone.
constexpr float kEdgeRounding = 0.5f;

std::vector<unsigned char> elementsOf(const std::array<uint8_t, 4>& widths) {
    return {widths.begin(), widths.end()};
}

} // namespace

BcSharpSymbologyDetectorEAN13UPCA::BcSharpSymbologyDetectorEAN13UPCA()
    : BcSharpSymbologyDetectorEAN13UPCA(6, 0.55f, 0.2f) {}

// Both tolerances are 0.05 wider here than in the default constructor, so passing 6 does not give
// the same detector.
BcSharpSymbologyDetectorEAN13UPCA::BcSharpSymbologyDetectorEAN13UPCA(int32_t digitsPerHalf)
    : BcSharpSymbologyDetectorEAN13UPCA(digitsPerHalf, 0.6f, 0.25f) {}

BcSharpSymbologyDetectorEAN13UPCA::BcSharpSymbologyDetectorEAN13UPCA(int32_t digitsPerHalf, float elementTolerance,
                                                                     float totalTolerance)
    : BcISharpSymbologyDetector(BcSymbology::ean13), elementTolerance_(elementTolerance),
      totalTolerance_(totalTolerance), digitsPerHalf_(digitsPerHalf) {
    setDescription(std::make_unique<BcSymbologyDescriptionEAN13UPCA>());
    // The classes meet without a gap: one module covers 0.5 to 1.5, two 1.5 to 2.5, and so on up
    // to 4.5.
    for (int c = 1; c <= 4; ++c) {
        const auto nominal = static_cast<float>(c);
        addWidthClass({nominal, nominal - 0.5f, nominal + 0.5f});
    }
    addStartPattern({kGuardValue, {1, 1, 1}});
    addEndPattern({kGuardValue, {1, 1, 1}});
    middlePatterns_.push_back({kGuardValue, {1, 1, 1, 1, 1}});
    // A left digit may match any of twenty patterns, a right one only the first ten. EAN-13
    // carries its leading digit in the left half's choice between two digit sets, so values above
    // 9 are kept as they are.
    for (int32_t value = 0; value < 20; ++value)
        leftPatterns_.push_back({value, elementsOf(kEANUPCDigitPatterns[static_cast<std::size_t>(value)])});
    for (int32_t value = 0; value < 10; ++value)
        rightPatterns_.push_back({value, elementsOf(kEANUPCDigitPatterns[static_cast<std::size_t>(value)])});

    // The matchers are built from the pattern lists, width classes and tolerances, so those must
    // be filled in first. The numbers 3, 5 and 7 are the module totals of a side guard, the centre
    // guard and a digit. The end matcher is not set to estimate ink spread, as readDigits gives it
    // one.
    auto start = std::make_shared<BcEanUpcStartEndPatternMatching>(startPatterns_, widthClasses_, 3.0f);
    start->setEstimateInkSpread(true);
    startMatcher_ = start;
    endMatcher_ = std::make_shared<BcEanUpcStartEndPatternMatching>(endPatterns_, widthClasses_, 3.0f);
    middleMatcher_ =
        std::make_shared<BcEanUpcMiddlePatternMatching>(middlePatterns_, 5.0f, elementTolerance_, totalTolerance_);
    middleMatcher_->setEstimateInkSpread(true);
    leftMatcher_ = std::make_shared<BcPatternMatchingSoftAssign>(leftPatterns_, 7.0f, elementTolerance_, totalTolerance_);
    rightMatcher_ =
        std::make_shared<BcPatternMatchingSoftAssign>(rightPatterns_, 7.0f, elementTolerance_, totalTolerance_);
}

// Advances p by four runs per digit and adds to the caller's sums, so one pair of totals can serve
// both halves. On failure p, values and the sums keep what was read so far.
bool BcSharpSymbologyDetectorEAN13UPCA::readHalf(BcPatternMatchingSoftAssign& matcher,
                                                 const BcBinarizedWaveform& waveform, int64_t& p,
                                                 std::vector<int32_t>& values, float& widthSum, float& costSum) {
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    for (int32_t digit = 0; digit < digitsPerHalf_; ++digit) {
        if (runCount - p < description_->stopElements())
            return false;
        const int value = matcher.match(waveform, static_cast<std::size_t>(p));
        if (value < 0)
            return false;
        costSum += matcher.lastScore();
        widthSum += matcher.moduleWidth();
        values.push_back(value);
        p += kDigitElements;
    }
    return true;
}

bool BcSharpSymbologyDetectorEAN13UPCA::readSymbols(const BcBinarizedWaveform& waveform, int64_t position,
                                                    std::vector<int32_t>& values, int32_t& endRun) {
    if (position < 0)
        return false;
    const float inkSpread = measureInkSpread(waveform, position);
    const std::size_t before = values.size();
    if (readDigits(waveform, position, inkSpread, values, endRun))
        return true;
    // At 1.5 pixels per module the guards' edges may all round one way, which measures a
    // spread the digits, at other sub-pixel offsets, do not share.
    if (inkSpread == 0.0f || std::fabs(inkSpread) > kEdgeRounding)
        return false;
    // Drops the digits the first attempt appended, which would otherwise stand in front of those
    // of the second. Entries the caller already had stay.
    values.resize(before);
    return readDigits(waveform, position, 0.0f, values, endRun);
}

// The start guard is not measured here: its spread is what startMatcher_ holds on entry, so that
// matcher must have seen this symbol's guard beforehand. With six digits per half the centre guard
// begins at position + 24 and the end guard at position + 53. A guard that runs past the scanline
// is left out, and the mean is taken over the one to three that remain.
float BcSharpSymbologyDetectorEAN13UPCA::measureInkSpread(const BcBinarizedWaveform& waveform, int64_t position) {
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    const int64_t n = digitsPerHalf_;
    float spread = startMatcher_->inkSpread();
    float guards = 1.0f;
    if (position + kDigitElements * n + kCentreGuardElements <= runCount) {
        spread += middleMatcher_->computeInkSpread(waveform, static_cast<std::size_t>(position + kDigitElements * n));
        guards = 2.0f;
    }
    if (position + 2 * kDigitElements * n + 8 <= runCount) {
        // The start matcher can measure the end guard too, since both guards have the pattern 1,
        // 1, 1.
        spread += startMatcher_->computeInkSpread(waveform, static_cast<std::size_t>(position + 2 * kDigitElements * n + 5));
        guards += 1.0f;
    }
    return spread / guards;
}

bool BcSharpSymbologyDetectorEAN13UPCA::readDigits(const BcBinarizedWaveform& waveform, int64_t position,
                                                   float inkSpread, std::vector<int32_t>& values, int32_t& endRun) {
    int64_t p = position;
    float widthSum = 0.0f;
    float costSum = 0.0f;
    // Each matcher gets the spread before its own match, as a value from an earlier attempt would
    // otherwise still apply.
    leftMatcher_->setInkSpread(inkSpread);
    if (!readHalf(*leftMatcher_, waveform, p, values, widthSum, costSum))
        return false;
    middleMatcher_->setInkSpread(inkSpread);
    if (middleMatcher_->match(waveform, static_cast<std::size_t>(p)) < 0)
        return false;
    p += kCentreGuardElements;
    rightMatcher_->setInkSpread(inkSpread);
    if (!readHalf(*rightMatcher_, waveform, p, values, widthSum, costSum))
        return false;
    endMatcher_->setInkSpread(inkSpread);
    // The width limit grows with the digit count, 12 pixels for twelve digits, which asks for a
    // mean module of one pixel. The cost limit stays the same total for any digit count.
    const float minimumWidthSum = kMinimumModuleWidth * static_cast<float>(2 * digitsPerHalf_);
    return finishRead(waveform, p, values, widthSum, costSum, minimumWidthSum, kMaximumDigitCostSum, endRun);
}

bool BcSharpSymbologyDetectorEAN13UPCA::finishRead(const BcBinarizedWaveform& waveform, int64_t p,
                                                   std::vector<int32_t>& values, float widthSum, float costSum,
                                                   float minimumWidthSum, float maximumCostSum, int32_t& endRun) {
    bool full = false;
    // The end guard is looked for before the sums are checked, so matchEndPattern runs even for a
    // read that is then refused. endRun is set only on success.
    const bool endFound = matchEndPattern(waveform, p, values, full);
    if (widthSum < minimumWidthSum || costSum > maximumCostSum || !endFound)
        return false;
    endRun = static_cast<int32_t>(p) + description_->stopElements();
    return true;
}
