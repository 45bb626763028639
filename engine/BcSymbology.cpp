/*
 * A single constant table ties each symbology to its identifier, display name and aliases, and
 * serves both directions. Parsing lower-cases the text and scans the rows for a matching name;
 * naming scans them for an equal enumerator. Both scans are linear, and both fall back to a fixed
 * answer when no row fits.
 */
#include "engine/BcSymbology.h"

#include <algorithm>
#include <string>

namespace {

struct SymbologyVocabulary {
    BcSymbology symbology;
    BcSymbologyNames names;
    // Further names the parser accepts besides the identifier; empty slots unused.
    std::array<std::string_view, 3> aliases;
};

constexpr BcSymbologyNames kUnknownNames = {"unknown", "Invalid symbology."};

// Identifiers and aliases must be written in lower case, since the text is lower-cased before
// comparison and a capital here could never match. A name must also be unique across rows, because
// the first matching row wins.
constexpr std::array<SymbologyVocabulary, 27> kVocabulary = {{
    {BcSymbology::ean13, {"ean13", "EAN-13"}, {"ean-13"}},
    {BcSymbology::ean8, {"ean8", "EAN-8"}, {}},
    {BcSymbology::upca, {"upca", "UPC-A"}, {"upc12", "upc-a"}},
    {BcSymbology::upce, {"upce", "UPC-E"}, {"upc-e"}},
    {BcSymbology::code128, {"code128", "Code 128"}, {"gs1-code128", "gs1-128", "code-128"}},
    {BcSymbology::code39, {"code39", "Code 39"}, {"code-39"}},
    {BcSymbology::code93, {"code93", "Code 93"}, {"code-93"}},
    {BcSymbology::itf, {"itf", "Interleaved Two of Five"}, {"interleaved-2-of-5", "interleaved-two-of-five"}},
    {BcSymbology::qr, {"qr", "QR"}, {}},
    {BcSymbology::dataMatrix, {"data-matrix", "Data Matrix"}, {"data_matrix", "dm", "datamatrix"}},
    {BcSymbology::pdf417, {"pdf417", "PDF417"}, {}},
    {BcSymbology::msiPlessey, {"msi-plessey", "MSI Plessey"}, {"msi"}},
    {BcSymbology::databar, {"databar", "GS1 DataBar 14"}, {"databar-14", "databar14", "gs1-databar"}},
    {BcSymbology::databarExpanded, {"databar-expanded", "GS1 DataBar Expanded"}, {"gs1-databar-expanded"}},
    {BcSymbology::databarLimited, {"databar-limited", "GS1 DataBar Limited"}, {"gs1-databar-limited"}},
    {BcSymbology::codabar, {"codabar", "Codabar"}, {}},
    {BcSymbology::aztec, {"aztec", "Aztec"}, {}},
    {BcSymbology::fiveDigitAddOn, {"five-digit-add-on", "Five-Digit Add-On"}, {"ean5", "ean-upc5", "upc5"}},
    {BcSymbology::twoDigitAddOn, {"two-digit-add-on", "Two-Digit Add-On"}, {"ean2", "ean-upc2", "upc2"}},
    {BcSymbology::maxicode, {"maxicode", "MaxiCode"}, {"maxi-code"}},
    {BcSymbology::code11, {"code11", "Code 11"}, {"code-11"}},
    {BcSymbology::code25, {"code25", "Code 25"}, {"code-25"}},
    {BcSymbology::microPdf417, {"micropdf417", "MicroPDF417"}, {"micro_pdf417"}},
    {BcSymbology::rm4scc, {"rm4scc", "RM4SCC"}, {}},
    {BcSymbology::kix, {"kix", "KIX"}, {}},
    {BcSymbology::dotCode, {"dotcode", "DotCode"}, {}},
    {BcSymbology::microQr, {"microqr", "Micro QR"}, {"micro_qr", "micro-qr"}},
}};

std::string asciiLowerCase(std::string_view text) {
    std::string lower(text);
    // Only the bytes A to Z change, whatever the locale; bytes of non-ASCII characters pass
    // through as they are.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool accepts(const SymbologyVocabulary& row, std::string_view name) {
    if (name == row.names.identifier)
        return true;
    // Unused alias slots are empty views. Without the emptiness test, an empty name would match
    // the first row with a free slot and be reported as ean13.
    return std::any_of(row.aliases.begin(), row.aliases.end(),
                       [name](std::string_view alias) { return !alias.empty() && alias == name; });
}

} // namespace

const BcSymbologyNames& symbologyNames(BcSymbology symbology) {
    // The whole value is compared, not single bits, so a combination such as ean13 | ean8 (0x3)
    // finds no row.
    const auto row = std::find_if(kVocabulary.begin(), kVocabulary.end(),
                                  [symbology](const SymbologyVocabulary& r) { return r.symbology == symbology; });
    // Both branches refer to constants with static lifetime, so the returned reference stays
    // valid.
    return row == kVocabulary.end() ? kUnknownNames : row->names;
}

BcSymbology symbologyFromString(std::string_view text) {
    // For example, "UPC-A" becomes "upc-a", an alias of upca, while "UPC_A" becomes "upc_a" and
    // matches nothing.
    const std::string name = asciiLowerCase(text);
    for (const SymbologyVocabulary& row : kVocabulary)
        if (accepts(row, name))
            return row.symbology;
    return BcSymbology::none;
}

const char* symbologyToIdentifier(BcSymbology symbology) { return symbologyNames(symbology).identifier; }
