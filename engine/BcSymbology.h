#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One bit per symbology, so that a set of symbologies is the OR of its members'
// bits (see symbologyBit). 0 names no symbology.
enum class BcSymbology : uint32_t {
    none = 0,
    ean13 = 0x1,
    ean8 = 0x2,
    upca = 0x4,
    upce = 0x8,
    code128 = 0x10,
    code39 = 0x20,
    code93 = 0x40,
    itf = 0x80,
    qr = 0x100,
    dataMatrix = 0x200,
    pdf417 = 0x400,
    msiPlessey = 0x800,
    databar = 0x1000,
    databarExpanded = 0x2000,
    databarLimited = 0x4000,
    codabar = 0x8000,
    aztec = 0x10000,
    fiveDigitAddOn = 0x20000,
    twoDigitAddOn = 0x40000,
    maxicode = 0x80000,
    code11 = 0x100000,
    code25 = 0x200000,
    microPdf417 = 0x400000,
    rm4scc = 0x800000,
    kix = 0x1000000,
    dotCode = 0x2000000,
    microQr = 0x4000000,
};

constexpr uint32_t symbologyBit(BcSymbology symbology) { return static_cast<uint32_t>(symbology); }

// Every symbology the engine knows, in ascending bit order.
inline constexpr std::array<BcSymbology, 27> kAllSymbologies = {
    BcSymbology::ean13,           BcSymbology::ean8,           BcSymbology::upca,
    BcSymbology::upce,            BcSymbology::code128,        BcSymbology::code39,
    BcSymbology::code93,          BcSymbology::itf,            BcSymbology::qr,
    BcSymbology::dataMatrix,      BcSymbology::pdf417,         BcSymbology::msiPlessey,
    BcSymbology::databar,         BcSymbology::databarExpanded, BcSymbology::databarLimited,
    BcSymbology::codabar,         BcSymbology::aztec,          BcSymbology::fiveDigitAddOn,
    BcSymbology::twoDigitAddOn,   BcSymbology::maxicode,       BcSymbology::code11,
    BcSymbology::code25,          BcSymbology::microPdf417,    BcSymbology::rm4scc,
    BcSymbology::kix,             BcSymbology::dotCode,        BcSymbology::microQr,
};

// The canonical lower-case identifier (JSON, results) and the name shown to people.
struct BcSymbologyNames {
    const char* identifier;
    const char* displayName;
};

// The names of a symbology; BcSymbology::none and values that are not exactly one
// known symbology get {"unknown", "Invalid symbology."}.
const BcSymbologyNames& symbologyNames(BcSymbology symbology);

// The symbology whose identifier or alias equals the text after ASCII lower-casing;
// BcSymbology::none when nothing matches. No trimming and no folding of '_' and '-'.
BcSymbology symbologyFromString(std::string_view text);

// Static text, never freed; "unknown" for none and for values outside the vocabulary.
const char* symbologyToIdentifier(BcSymbology symbology);
