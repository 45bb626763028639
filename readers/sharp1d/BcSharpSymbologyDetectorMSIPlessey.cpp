/*
 * Sets up the tables and matchers for a code whose elements have just two widths, and leaves the
 * reading itself to the base class. The patterns must be added before the matchers are made from
 * them.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorMSIPlessey.h"

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"
#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMSIPlessey.h"

#include <array>

namespace {

constexpr std::array<uint8_t, 2> kStartPattern = {2, 1};
constexpr std::array<uint8_t, 3> kStopPattern = {1, 2, 1};
constexpr int32_t kStartValue = 10;
constexpr int32_t kStopValue = 11;

// Bit 0 of the loop is the digit's highest, hence the shift by 3 - bit. Digit 6, binary 0110,
// becomes 1 2, 2 1, 2 1, 1 2.
constexpr std::array<uint8_t, 8> digitCharacter(int digit) {
    std::array<uint8_t, 8> elements{};
    for (std::size_t bit = 0; bit < 4; ++bit) {
        const bool set = ((digit >> (3 - bit)) & 1) != 0;
        elements[2 * bit] = set ? 2 : 1;
        elements[2 * bit + 1] = set ? 1 : 2;
    }
    return elements;
}

} // namespace

BcSharpSymbologyDetectorMSIPlessey::BcSharpSymbologyDetectorMSIPlessey()
    : BcISharpSymbologyDetector(BcSymbology::msiPlessey) {
    setDescription(std::make_unique<BcSymbologyDescriptionMSIPlessey>());
    // The narrow and wide ranges meet at 1.5 modules, so no width between 0.4 and 2.7 falls into a
    // gap.
    addWidthClass({1.0f, 0.4f, 1.5f});
    addWidthClass({2.0f, 1.5f, 2.7f});
    addStartPattern(symbolPatternOf(kStartValue, kStartPattern));
    addEndPattern(symbolPatternOf(kStopValue, kStopPattern));
    for (int32_t digit = 0; digit < 10; ++digit)
        addSymbolPattern(symbolPatternOf(digit, digitCharacter(digit)));

    const BcISymbologyDescription& d = *description_;
    startMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(startPatterns_, widthClasses_, d.startWidth());
    endMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(endPatterns_, widthClasses_, d.stopWidth());
    symbolMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(symbolPatterns_, widthClasses_, d.symbolWidth());
    quietZone_ = {false, false, false, false};
}
