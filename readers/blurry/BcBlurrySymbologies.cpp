/*
 * Describes the window layout of each linear symbology: how many samples a whole code takes and
 * which samples each position covers. The geometry is written in modules and turned into samples
 * by the base class's rounded, truncated and windowEnd. Windows of neighbouring positions overlap,
 * and the last one ends at totalSamples, so the three methods of a class must be changed together.
 * The parameter sets pass the matching limits and index ranges to the base constructor.
 */
#include "readers/blurry/BcBlurrySymbologies.h"

#include "engine/BcSymbology.h"
#include "readers/blurry/BcIPatternTableAccessor.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMSIPlessey.h"

namespace {

// minIndex, maxIndex, index limits, samples per module, the two keeps, max match distance,
// fine match modules/before/after, level choice position.
constexpr BcBlurrySymbologyGeometry::Parameters code128Parameters{7, 20, 4, 48, 3, 16, 3, 1300, 7, 2, 3, 0};
// Indices count positions, so 6 to 19 stand for 7 to 20 characters, start and stop included.
constexpr BcBlurrySymbologyGeometry::Parameters code39Parameters{6, 19, 4, 48, 2, 16, 2, 1600, 10, 2, 3, 0};
constexpr BcBlurrySymbologyGeometry::Parameters code93Parameters{6, 21, 4, 48, 3, 16, 2, 1600, 7, 2, 3, 0};
// The code has a fixed length, so all four index values are 12. Probe position 6 is the first
// digit of the right half, whose window begins in the middle of the centre guard.
constexpr BcBlurrySymbologyGeometry::Parameters ean13Parameters{12, 12, 12, 12, 3, 16, 3, 1500, 8, 2, 5, 6};
constexpr BcBlurrySymbologyGeometry::Parameters ean8Parameters{8, 8, 8, 8, 3, 16, 3, 1500, 8, 2, 5, 4};
constexpr BcBlurrySymbologyGeometry::Parameters upceParameters{6, 6, 6, 6, 3, 16, 3, 1200, 8, 2, 5, 0};
// Indices 5 to 10 stand for 8 to 18 digits, as (index - 1) * 2 gives.
constexpr BcBlurrySymbologyGeometry::Parameters itfParameters{5, 10, 4, 24, 2, 16, 2, 1000, 12, 2, 4, 0};
// Indices 8 to 21 stand for 7 to 20 digits, one fewer than the positions.
constexpr BcBlurrySymbologyGeometry::Parameters msiParameters{8, 21, 4, 48, 3, 16, 2, 1700, 12, 6, 2, 0};

// Runs in the derived constructor's body, after the base constructor has filled t1 and t3 to t7;
// the fields set here do not overlap those.
void setHierarchical(BcIBlurrySymbology::Tuning& tuning, uint64_t wide, uint64_t narrow) {
    tuning.t8 = wide;
    tuning.t9 = 1;
    tuning.t10 = narrow;
    tuning.t11 = 1;
    tuning.t12 = narrow;
    tuning.t13 = wide;
}

const BcSymbologyDescriptionMSIPlessey& msiDescription() {
    // Built on first use and never deleted, so it stays valid during static destruction at exit.
    static const BcSymbologyDescriptionMSIPlessey& description = *new BcSymbologyDescriptionMSIPlessey;
    return description;
}

}  // namespace

BcBlurrySymbologyCode128::BcBlurrySymbologyCode128()
    : BcBlurrySymbologyGeometry(symbologyBit(BcSymbology::code128), code128Parameters) {}

// The stop pattern is two modules longer than the other symbols, and one module of margin lies on
// each side, which makes the 4.
int32_t BcBlurrySymbologyCode128::totalSamples(int32_t count) const { return truncated(11 * count + 4); }

int32_t BcBlurrySymbologyCode128::positionStart(int32_t position, int32_t) const {
    // From position 1 on, a window reaches back over most of the previous symbol. Position 2
    // covers modules 13 to 33 and position 3 starts at 24, an overlap of 9.
    return position <= 1 ? 0 : rounded(11 * position - 9);
}

int32_t BcBlurrySymbologyCode128::positionEnd(int32_t position, int32_t count) const {
    if (position == 0)
        return rounded(11);
    // The last window takes in the longer stop and the margin: for ten symbols, 11 * 9 + 15 = 114
    // modules, exactly the total.
    return rounded(11 * position + (position == count - 1 ? 15 : 11));
}

// Code 128 has three start codes; its stop is one pattern.
int32_t BcBlurrySymbologyCode128::startVariantCount(const BcIPatternTableAccessor& accessor, bool atStart) const {
    return atStart ? static_cast<int32_t>(accessor.startRows().size()) : 1;
}

BcBlurrySymbologyCode39::BcBlurrySymbologyCode39()
    : BcBlurrySymbologyGeometry(symbologyBit(BcSymbology::code39), code39Parameters) {}

int32_t BcBlurrySymbologyCode39::totalSamples(int32_t count) const {
    // A count of positions means count + 1 characters, count gaps and two margin modules. Six
    // positions give 94.5 + 8 = 102.5 modules, or 205 samples at two per module.
    return truncated((count + 1) * double{characterWidth} + count + 2);
}

int32_t BcBlurrySymbologyCode39::positionStart(int32_t position, int32_t) const {
    return position == 0 ? 0 : rounded(position * double{characterWidth} + position + 1);
}

int32_t BcBlurrySymbologyCode39::positionEnd(int32_t position, int32_t count) const {
    // Covers characters position and position + 1 with the gaps before them; the last window adds
    // the closing margin. For position 5 of 6 that is 94.5 + 8 = 102.5 modules, the total.
    return rounded((position + 2) * double{characterWidth} + position + (position == count - 1 ? 3 : 2));
}

BcBlurrySymbologyCode93::BcBlurrySymbologyCode93()
    : BcBlurrySymbologyGeometry(symbologyBit(BcSymbology::code93), code93Parameters) {}

// There are count + 1 characters of 9 modules; the other 3 modules are the termination bar and a
// margin module on each side.
int32_t BcBlurrySymbologyCode93::totalSamples(int32_t count) const { return truncated(9 * count + 12); }

int32_t BcBlurrySymbologyCode93::positionStart(int32_t position, int32_t) const {
    // Inner windows span two characters less one module at each outer end: position 1 covers
    // modules 11 to 27.
    return position == 0 ? 0 : rounded(9 * position + 2);
}

int32_t BcBlurrySymbologyCode93::positionEnd(int32_t position, int32_t count) const {
    return rounded(9 * position + (position == count - 1 ? 21 : 18));
}

BcBlurrySymbologyEAN13UPCA::BcBlurrySymbologyEAN13UPCA()
    : BcBlurrySymbologyGeometry(symbologyBit(BcSymbology::ean13), ean13Parameters) {}

// The 95 modules of the code and one margin module on each side, whatever the count.
int32_t BcBlurrySymbologyEAN13UPCA::totalSamples(int32_t) const { return truncated(97); }

int32_t BcBlurrySymbologyEAN13UPCA::positionStart(int32_t position, int32_t) const {
    return eanPositionStart(position, 6);
}

int32_t BcBlurrySymbologyEAN13UPCA::positionEnd(int32_t position, int32_t count) const {
    return eanPositionEnd(position, count, 6);
}

BcBlurrySymbologyEAN8::BcBlurrySymbologyEAN8()
    : BcBlurrySymbologyGeometry(symbologyBit(BcSymbology::ean8), ean8Parameters) {
    setHierarchical(tuning_, 10, 10);
}

int32_t BcBlurrySymbologyEAN8::totalSamples(int32_t) const { return truncated(69); }

int32_t BcBlurrySymbologyEAN8::positionStart(int32_t position, int32_t) const {
    return eanPositionStart(position, 4);
}

int32_t BcBlurrySymbologyEAN8::positionEnd(int32_t position, int32_t count) const {
    return eanPositionEnd(position, count, 4);
}

BcBlurrySymbologyUPCE::BcBlurrySymbologyUPCE()
    : BcBlurrySymbologyGeometry(symbologyBit(BcSymbology::upce), upceParameters) {
    setHierarchical(tuning_, 20, 20);
}

int32_t BcBlurrySymbologyUPCE::totalSamples(int32_t) const { return truncated(digitCount + 47); }

int32_t BcBlurrySymbologyUPCE::positionStart(int32_t position, int32_t) const {
    return position == 0 ? 0 : truncated(7 * position - 1);
}

int32_t BcBlurrySymbologyUPCE::positionEnd(int32_t position, int32_t count) const {
    // Position 0 takes the margin, start guard, first digit and 5 modules beyond. Position 5
    // starts at module 34 and needs 19 to reach the total of 53 through the longer end guard.
    const double modules = position == 0 ? 16 : position == 5 ? digitCount + 13 : 17;
    return windowEnd(positionStart(position, count), modules, count);
}

BcBlurrySymbologyITF::BcBlurrySymbologyITF()
    : BcBlurrySymbologyGeometry(symbologyBit(BcSymbology::itf), itfParameters) {}

int32_t BcBlurrySymbologyITF::totalSamples(int32_t count) const {
    // One position more than there are pairs: eight digits give 5 positions and 4 * 16 + 6 + 4.5 =
    // 74.5 modules.
    return truncated((count - 1) * double{pairWidth} + (startWidth + 2) + stopWidth);
}

int32_t BcBlurrySymbologyITF::positionStart(int32_t position, int32_t) const {
    // Position 0 holds the start and the first pair; an inner position holds two neighbouring
    // pairs less one module at each outer end. Position 1 covers modules 6 to 36.
    return position == 0 ? 0 : rounded((position - 1) * double{pairWidth} + startWidth + 2);
}

int32_t BcBlurrySymbologyITF::positionEnd(int32_t position, int32_t count) const {
    // The last window holds the final pair and the stop: with 5 positions it runs from module 54
    // to 74.5.
    if (position == count - 1)
        return rounded(startWidth + 1 + position * double{pairWidth} + stopWidth + 1);
    return rounded(startWidth + 1 + (position + 1) * double{pairWidth} - 1);
}

// Both edges of an ITF code are matched with every start row.
int32_t BcBlurrySymbologyITF::startVariantCount(const BcIPatternTableAccessor& accessor, bool) const {
    return static_cast<int32_t>(accessor.startRows().size());
}

BcBlurrySymbologyMSIPlessey::BcBlurrySymbologyMSIPlessey()
    : BcBlurrySymbologyGeometry(symbologyBit(BcSymbology::msiPlessey), msiParameters) {}

int32_t BcBlurrySymbologyMSIPlessey::totalSamples(int32_t count) const {
    const auto& description = msiDescription();
    // Same layout as ITF, with one digit in place of a pair: count positions hold count - 1
    // digits.
    return truncated((count - 1) * double{description.symbolWidth()} + (description.startWidth() + 2) +
                     description.stopWidth());
}

int32_t BcBlurrySymbologyMSIPlessey::positionStart(int32_t position, int32_t) const {
    const auto& description = msiDescription();
    return position == 0 ? 0
                         : rounded((position - 1) * double{description.symbolWidth()} + description.startWidth() + 2);
}

int32_t BcBlurrySymbologyMSIPlessey::positionEnd(int32_t position, int32_t count) const {
    const auto& description = msiDescription();
    if (position == count - 1)
        return rounded(description.startWidth() + 1 + position * double{description.symbolWidth()} +
                       description.stopWidth() + 1);
    // An inner window is two symbol widths less two modules long, so the next one, a symbol width
    // further on, overlaps it.
    return rounded(description.startWidth() + 1 + (position + 1) * double{description.symbolWidth()} - 1);
}

int32_t BcBlurrySymbologyMSIPlessey::startVariantCount(const BcIPatternTableAccessor& accessor, bool) const {
    return static_cast<int32_t>(accessor.startRows().size());
}
