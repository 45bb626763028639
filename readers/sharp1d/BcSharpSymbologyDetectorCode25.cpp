/*
 * Sets up the inherited sharp detector for Code 25, where the bars carry the digit and the spaces
 * stay narrow. Digit patterns come from a table of five bars and are widened to ten elements
 * before they are added. The three matchers share two width classes and differ in patterns and
 * total width.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorCode25.h"

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"
#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode25.h"
#include "symbologies/patterns/BcTwoOfFivePatterns.h"

#include <array>

namespace {

// Wide bar, narrow space, wide bar, narrow space, narrow bar, narrow space.
constexpr std::array<uint8_t, 6> kStartPattern = {2, 1, 2, 1, 1, 1};
// Wide bar, narrow space, narrow bar, narrow space, wide bar.
constexpr std::array<uint8_t, 5> kStopPattern = {2, 1, 1, 1, 2};
// The next values after the digits 0 to 9, so neither can be taken for a digit.
constexpr int32_t kStartValue = 10;
constexpr int32_t kStopValue = 11;

// The digit's five bars, each followed by a narrow space.
std::array<uint8_t, 10> digitCharacter(const std::array<uint8_t, 5>& bars) {
    std::array<uint8_t, 10> elements{};
    for (std::size_t k = 0; k < bars.size(); ++k) {
        // Bars land on even indices and spaces on odd ones: 1,1,2,2,1 becomes 1,1,1,1,2,1,2,1,1,1.
        elements[2 * k] = bars[k];
        elements[2 * k + 1] = 1;
    }
    return elements;
}

} // namespace

BcSharpSymbologyDetectorCode25::BcSharpSymbologyDetectorCode25() : BcISharpSymbologyDetector(BcSymbology::code25) {
    setDescription(std::make_unique<BcSymbologyDescriptionCode25>());
    // The classes meet at 1.5 modules, which leaves no gap between narrow and wide.
    addWidthClass({1.0f, 0.4f, 1.5f});
    addWidthClass({2.0f, 1.5f, 3.2f});
    addStartPattern(symbolPatternOf(kStartValue, kStartPattern));
    addEndPattern(symbolPatternOf(kStopValue, kStopPattern));
    for (std::size_t digit = 0; digit < kTwoOfFiveDigitPatterns.size(); ++digit)
        addSymbolPattern(symbolPatternOf(static_cast<int32_t>(digit), digitCharacter(kTwoOfFiveDigitPatterns[digit])));

    const BcISymbologyDescription& d = *description_;
    startMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(startPatterns_, widthClasses_, d.startWidth());
    endMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(endPatterns_, widthClasses_, d.stopWidth());
    symbolMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(symbolPatterns_, widthClasses_, d.symbolWidth());
}
