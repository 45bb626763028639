/*
 * Reads a supplementary code of two or five digits that stands beside an EAN or UPC code. The
 * constructor builds the pattern tables first and then the matchers from them, so a pattern added
 * later would need its matcher rebuilt. readSymbols walks the runs from the first digit,
 * alternating digit and separator, and lets the quiet zone rather than an end pattern decide where
 * the code stops.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorEANAddOn.h"

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"
#include "symbologies/descriptions/BcSymbologyDescriptionEANAddOn.h"
#include "symbologies/patterns/BcEANUPCPatterns.h"

#include <algorithm>

namespace {

constexpr int32_t kGuardValue = 20;
constexpr int64_t kDigitElements = 4;
constexpr int64_t kSeparatorElements = 2;

} // namespace

BcSharpSymbologyDetectorEANAddOn::BcSharpSymbologyDetectorEANAddOn(bool twoDigitEnabled, bool fiveDigitEnabled)
    : BcISharpSymbologyDetector(BcSymbology::twoDigitAddOn), twoDigitEnabled_(twoDigitEnabled),
      fiveDigitEnabled_(fiveDigitEnabled) {
    setDescription(std::make_unique<BcSymbologyDescriptionEANAddOn>());
    for (int c = 1; c <= 4; ++c) {
        const auto nominal = static_cast<float>(c);
        // Each class reaches 0.3 modules to either side, so 1.3 to 1.7 modules belongs to no
        // class.
        addWidthClass({nominal, nominal - 0.3f, nominal + 0.3f});
    }
    addStartPattern({kGuardValue, {1, 1, 2}});
    addEndPattern({kGuardValue, {1, 1}});
    separatorPatterns_.push_back({kGuardValue, {1, 1}});
    // Each pattern's table index is its value, and readSymbols passes it on unreduced, so values
    // of 10 to 19 can be reported.
    for (int32_t value = 0; value < 20; ++value) {
        const auto& widths = kEANUPCDigitPatterns[static_cast<std::size_t>(value)];
        addSymbolPattern({value, {widths.begin(), widths.end()}});
    }

    startMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(startPatterns_, widthClasses_, 4.0f);
    endMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(separatorPatterns_, widthClasses_, 2.0f);
    symbolMatcher_ = std::make_shared<BcPatternMatchingSoftAssign>(symbolPatterns_, 7.0f, elementTolerance_,
                                                                   totalTolerance_);
    separatorMatcher_ = std::make_shared<BcPatternMatchingSoftAssign>(separatorPatterns_, 2.0f, elementTolerance_,
                                                                      totalTolerance_);
    quietZone_ = {false, false, false, true};
}

bool BcSharpSymbologyDetectorEANAddOn::readSymbols(const BcBinarizedWaveform& waveform, int64_t position,
                                                   std::vector<int32_t>& values, int32_t& endRun) {
    if (position < 0)
        return false;
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    int64_t p = position;
    // A digit and its separator take six runs: from position 10 the digits start at 10, 16, 22, 28
    // and 34, and a five-digit code gives endRun 38.
    for (int32_t i = 0; i < description_->maximumSymbolCount(); ++i) {
        if (p + kDigitElements > runCount)
            return false;
        const int value = symbolMatcher_->match(waveform, static_cast<std::size_t>(p));
        if (value < 0)
            return false;
        values.push_back(value);
        p += kDigitElements;

        // Narrow modules still need a quiet zone of a few pixels.
        const std::size_t moduleWidth = std::max<std::size_t>(2, modulePixels(1.0f, symbolMatcher_->moduleWidth()));
        const std::size_t required = moduleWidth * modulePixels(description_->quietZoneAfter(), 1.0f);
        bool full = false;
        const int quietRun = static_cast<int>(p);
        if (checkQuietZone(waveform, required, quietRun, quietRun + 1, full)) {
            // The quiet zone ends the reading either way: after three digits, or a length that is
            // switched off, the read fails and endRun stays untouched, though values keeps the
            // digits.
            const bool complete =
                (values.size() == 2 && twoDigitEnabled_) || (values.size() == 5 && fiveDigitEnabled_);
            if (complete)
                endRun = quietRun;
            return complete;
        }
        if (p + kSeparatorElements > runCount)
            return false;
        if (separatorMatcher_->match(waveform, static_cast<std::size_t>(p)) < 0)
            return false;
        p += kSeparatorElements;
    }
    return false;
}
