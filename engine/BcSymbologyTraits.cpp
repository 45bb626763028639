/*
 * A constant registry holds one row per symbology with its symbol count ranges, checksum kinds and
 * extension names. The small arrays at the top feed the rows, which refer to them through spans,
 * and the rows are reached either as a whole or by a linear search for one symbology. Everything
 * is built at compile time and never changes, so the lookups need no set-up call and no locking.
 */
#include "engine/BcSymbologyTraits.h"

#include "engine/BcSymbologyExtensions.h"

#include <algorithm>
#include <array>

namespace {

using enum BcChecksumType;

// The step matters for symbologies that cannot have every length: counts(8, 18, 2) stands for 8,
// 10, 12, 14, 16 and 18.
constexpr BcSymbolCountRange counts(uint16_t minimum, uint16_t maximum, uint16_t step = 1) {
    return {minimum, maximum, step};
}
// Used by the rows of the matrix and stacked codes, such as QR and PDF417, for both of their
// ranges.
constexpr BcSymbolCountRange kNoCounts{};

// These lists need static storage, because the table rows only point at them; a span over a
// temporary array would dangle.
constexpr std::array<BcChecksumType, 1> kMod10{mod10};
constexpr std::array<BcChecksumType, 1> kMod11{mod11};
constexpr std::array<BcChecksumType, 1> kMod43{mod43};
constexpr std::array<BcChecksumType, 4> kMsiPlesseyChecksums{mod10, mod11, mod1010, mod1110};
constexpr std::array<BcChecksumType, 2> kCodabarChecksums{mod11, mod16};

// Within each extension list the names stand in alphabetical order; a new name should keep to
// that.
constexpr std::array<std::string_view, 1> kEan13Extensions{kExtensionRelaxedSharpQuietZoneCheck};
constexpr std::array<std::string_view, 3> kUpcaExtensions{
    kExtensionNoBlurryDecoding, kExtensionRelaxedSharpQuietZoneCheck, kExtensionRemoveLeadingZero};
constexpr std::array<std::string_view, 2> kEan8Extensions{kExtensionNoBlurryDecoding,
                                                          kExtensionRelaxedSharpQuietZoneCheck};
constexpr std::array<std::string_view, 3> kUpceExtensions{
    kExtensionNoBlurryDecoding, kExtensionRemoveLeadingUpcaZero, kExtensionReturnAsUpca};
constexpr std::array<std::string_view, 4> kCode128Extensions{
    kExtensionDebugControlCharacters, kExtensionNoBlurryDecoding, kExtensionRelaxedSharpQuietZoneCheck,
    kExtensionStripLeadingFnc1};
constexpr std::array<std::string_view, 3> kCode39Extensions{
    kExtensionFullAscii, kExtensionNoBlurryDecoding, kExtensionRelaxedSharpQuietZoneCheck};
// Shared by the Code 93, ITF and MSI Plessey rows, so adding a name here changes all three.
constexpr std::array<std::string_view, 1> kNoBlurryDecodingOnly{kExtensionNoBlurryDecoding};
constexpr std::array<std::string_view, 4> kDataMatrixExtensions{
    kExtensionDebugControlCharacters, kExtensionDirectPartMarkingMode, kExtensionMirrored,
    kExtensionStripLeadingFnc1};
// Shared by Aztec and MaxiCode; Data Matrix carries the mirrored extension in its own longer list.
constexpr std::array<std::string_view, 1> kMirroredOnly{kExtensionMirrored};

// Empty spans can be looped over like filled ones, so a reader of a row needs no special case for
// a symbology without checksums or extensions.
constexpr std::span<const BcChecksumType> kNoChecksums{};
constexpr std::span<const std::string_view> kNoExtensions{};

// The postal codes' default counts have no description behind them; they are the
// registry's own choice.
constexpr BcSymbolCountRange kPostalDefaultCounts = counts(7, 24);

// In each row the second count range, the default, lies within the first: Code 128 has 7 to 20
// inside 4 to 50. Likewise the first checksum list is a subset of the second: MSI Plessey has
// mod10 out of four kinds, Code 39 none out of mod43. Keep both relations when editing. ITF uses
// step 2 from an even start because it encodes digits in pairs. The order differs from
// kAllSymbologies (upca precedes ean8 here), so a position in one must not index the other. A new
// symbology also needs the array size raised.
constexpr std::array<BcSymbologyTraits, 27> kTraits = {{
    {BcSymbology::ean13, counts(12, 12), counts(12, 12), true, kNoChecksums, kNoChecksums, kEan13Extensions},
    {BcSymbology::upca, counts(12, 12), counts(12, 12), true, kNoChecksums, kNoChecksums, kUpcaExtensions},
    {BcSymbology::ean8, counts(8, 8), counts(8, 8), true, kNoChecksums, kNoChecksums, kEan8Extensions},
    {BcSymbology::upce, counts(6, 6), counts(6, 6), true, kNoChecksums, kNoChecksums, kUpceExtensions},
    {BcSymbology::twoDigitAddOn, counts(2, 5), counts(2, 5), true, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::fiveDigitAddOn, counts(2, 5), counts(2, 5), true, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::code128, counts(4, 50), counts(7, 20), true, kNoChecksums, kNoChecksums, kCode128Extensions},
    {BcSymbology::code39, counts(3, 40), counts(7, 20), false, kNoChecksums, kMod43, kCode39Extensions},
    {BcSymbology::code93, counts(5, 40), counts(7, 22), false, kNoChecksums, kNoChecksums, kNoBlurryDecodingOnly},
    {BcSymbology::itf, counts(4, 48, 2), counts(8, 18, 2), false, kNoChecksums, kMod10, kNoBlurryDecodingOnly},
    {BcSymbology::msiPlessey, counts(3, 32), counts(7, 20), false, kMod10, kMsiPlesseyChecksums,
     kNoBlurryDecodingOnly},
    {BcSymbology::codabar, counts(5, 34), counts(7, 20), false, kNoChecksums, kCodabarChecksums, kNoExtensions},
    {BcSymbology::code11, counts(5, 34), counts(7, 20), false, kMod11, kMod11, kNoExtensions},
    {BcSymbology::code25, counts(3, 32), counts(7, 20), false, kNoChecksums, kMod10, kNoExtensions},
    {BcSymbology::databar, counts(2, 2), counts(2, 2), false, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::databarExpanded, counts(1, 11), counts(1, 11), false, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::databarLimited, counts(1, 1), counts(1, 1), false, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::qr, kNoCounts, kNoCounts, true, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::microQr, kNoCounts, kNoCounts, true, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::dataMatrix, kNoCounts, kNoCounts, true, kNoChecksums, kNoChecksums, kDataMatrixExtensions},
    {BcSymbology::dotCode, kNoCounts, kNoCounts, true, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::aztec, kNoCounts, kNoCounts, false, kNoChecksums, kNoChecksums, kMirroredOnly},
    {BcSymbology::maxicode, kNoCounts, kNoCounts, false, kNoChecksums, kNoChecksums, kMirroredOnly},
    {BcSymbology::pdf417, kNoCounts, kNoCounts, false, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::microPdf417, kNoCounts, kNoCounts, false, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::rm4scc, counts(4, 50), kPostalDefaultCounts, false, kNoChecksums, kNoChecksums, kNoExtensions},
    {BcSymbology::kix, counts(4, 50), kPostalDefaultCounts, false, kNoChecksums, kNoChecksums, kNoExtensions},
}};

} // namespace

// The span views the static table itself, so it stays valid for the whole run and yields rows in
// table order.
std::span<const BcSymbologyTraits> allSymbologyTraits() { return kTraits; }

const BcSymbologyTraits* findSymbologyTraits(BcSymbology symbology) {
    const auto it = std::find_if(kTraits.begin(), kTraits.end(), [symbology](const BcSymbologyTraits& traits) {
        // Equality on the full value means that none, or several symbology bits joined together,
        // matches no row.
        return traits.symbology == symbology;
    });
    // Callers must test for null before use. A non-null result points into the static table and
    // must not be freed.
    return it == kTraits.end() ? nullptr : &*it;
}
