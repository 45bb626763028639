/*
 * Builds barcode objects from symbol values and checks which symbology they report and whether
 * their checksum counts as valid. The main test is a table: each row holds a factory for one
 * barcode, and a single loop creates it and compares both answers through the base class. Rows
 * mostly pair a valid list with one altered in a single value, and others show where a class
 * accepts values without verifying a check digit. Smaller tests cover the MSI Plessey checksum
 * kind, the add-on lengths and equality with a plain barcode.
 */
#include "engine/BcIBarcode.h"
#include "symbologies/ZintDump.h"
#include "symbologies/ZintEanUpcCodes.h"
#include "symbologies/barcodes/BcBarcodeCode39.h"
#include "symbologies/barcodes/BcBarcodeEANAddOn.h"
#include "symbologies/barcodes/BcBarcodeMSIPlessey.h"
#include "symbologies/barcodes/BcBarcodeWithChecksum.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Values = std::vector<int32_t>;

// Expects decimal digits only; other characters would give values outside 0 to 9 without any
// failure.
Values digits(std::string_view text) {
    Values values;
    for (const char c : text)
        values.push_back(c - '0');
    return values;
}

// Changes the digit a value stands for and keeps its parity set (the tens), so that a
// check digit carried by the parity no longer fits.
Values withDigitChanged(Values values, size_t index) {
    // For example 18 becomes 19, and 19 becomes 10 rather than 20, because only the last digit
    // wraps.
    values[index] = values[index] / 10 * 10 + (values[index] % 10 + 1) % 10;
    return values;
}

// Code 128's check written out: the start value plus each data value times its position.
Values code128(int32_t start, const Values& data) {
    // For start 104 and data 52, 37, 51, 52 the sum is 104 + 52 + 74 + 153 + 208 = 591, and 591 %
    // 103 gives the check value 76.
    int32_t sum = start;
    Values values{start};
    for (size_t i = 0; i < data.size(); ++i) {
        sum += data[i] * static_cast<int32_t>(i + 1);
        values.push_back(data[i]);
    }
    values.push_back(sum % 103);
    values.push_back(106);
    return values;
}

// Holds a factory instead of a finished barcode because the table is filled from an initializer
// list, whose elements are copied, and a unique_ptr cannot be copied.
struct ChecksumCase {
    const char* name;
    std::function<std::unique_ptr<BcIBarcode>()> make;
    BcSymbology symbology;
    bool valid;
};

// The lambda keeps its own copy of the values, so the temporaries passed in the table may be gone
// when the loop calls it.
template <typename Barcode>
std::function<std::unique_ptr<BcIBarcode>()> make(Values values) {
    return [values] { return std::make_unique<Barcode>("", values); };
}

// Separate from make because the MSI Plessey constructor also takes the checksum kind.
std::function<std::unique_ptr<BcIBarcode>()> msi(Values values, int32_t kind) {
    return [values, kind] { return std::make_unique<BcBarcodeMSIPlessey>("", values, kind); };
}

// Valid values come from the zint encoder (EAN-13, UPC-E), published examples (UPC-A
// 036000291452, EAN-8 96385074, Code 93 "TEST93" with check characters "+6") or the
// rule written out (Code 128, and MSI Plessey for 1234: Luhn digit 4, modulo-11 digit 3,
// then Luhn 8 over 12344 and 0 over 12343).
TEST(Barcode, EachSymbologyVerifiesWithItsOwnChecksum) {
    const Values ean13 = zintdump::ean13Values(zintcodes::kEan13.back().dump);
    const Values upce = zintdump::upceValues(zintcodes::kUpce.front().dump);
    // 47 is the start and stop value, 29, 14, 28, 29, 9, 3 spell TEST93, and 41 and 6 are the
    // check characters C and K.
    const Values code93 = {47, 29, 14, 28, 29, 9, 3, 41, 6, 47};
    Values code93WrongK = code93;
    // Index 8 is K. C at index 7 stays correct, so the list can be rejected only by testing K as
    // well.
    code93WrongK[8] = 7;
    Values code128WrongCheck = code128(104, {52, 37, 51, 52});
    // Index 5 is the check value, after the start and four data values; the stop behind it stays
    // 106.
    code128WrongCheck[5] += 1;
    // Holds 0 to 43 in order, so it begins with 0 and not with the start character 43. Passing
    // shows that this class tests the range of the values, not the frame or a check character.
    Values allCode39(44);
    for (int32_t value = 0; value <= 43; ++value)
        allCode39[value] = value;
    // Kinds 3 and 0 verify nothing: 12345 passes under both, although 1234 needs check digit 4
    // under modulo 10 and 3 under modulo 11.
    constexpr int32_t mod10 = 1, mod11 = 2, mod43 = 3, mod1010 = 6, mod1110 = 7;

    const std::vector<ChecksumCase> cases = {
        {"EAN-13", make<BcBarcodeEAN13>(ean13), BcSymbology::ean13, true},
        {"EAN-13 digit changed", make<BcBarcodeEAN13>(withDigitChanged(ean13, 8)), BcSymbology::ean13, false},
        {"UPC-A", make<BcBarcodeUPCA>(digits("036000291452")), BcSymbology::upca, true},
        {"UPC-A wrong check", make<BcBarcodeUPCA>(digits("036000291453")), BcSymbology::upca, false},
        {"EAN-8", make<BcBarcodeEAN8>(digits("96385074")), BcSymbology::ean8, true},
        {"EAN-8 wrong check", make<BcBarcodeEAN8>(digits("96385075")), BcSymbology::ean8, false},
        {"UPC-E", make<BcBarcodeUPCE>(upce), BcSymbology::upce, true},
        {"UPC-E digit changed", make<BcBarcodeUPCE>(withDigitChanged(upce, 2)), BcSymbology::upce, false},
        {"Code 128", make<BcBarcodeCode128>(code128(104, {52, 37, 51, 52})), BcSymbology::code128, true},
        {"Code 128 wrong check", make<BcBarcodeCode128>(code128WrongCheck), BcSymbology::code128, false},
        {"Code 93", make<BcBarcodeCode93>(code93), BcSymbology::code93, true},
        {"Code 93 wrong K", make<BcBarcodeCode93>(code93WrongK), BcSymbology::code93, false},
        {"Code 39 all characters", make<BcBarcodeCode39>(allCode39), BcSymbology::code39, true},
        {"Code 39 any check character", make<BcBarcodeCode39>({43, 1, 2, 3, 7, 43}), BcSymbology::code39, true},
        {"Code 39 value 44", make<BcBarcodeCode39>({43, 1, 44, 43}), BcSymbology::code39, false},
        {"Code 39 negative value", make<BcBarcodeCode39>({43, -1, 43}), BcSymbology::code39, false},
        {"DotCode", make<BcBarcodeDotCode>({900, 1, 2}), BcSymbology::dotCode, true},
        {"MSI mod10", msi(digits("12344"), mod10), BcSymbology::msiPlessey, true},
        {"MSI mod10 on a mod11 digit", msi(digits("12343"), mod10), BcSymbology::msiPlessey, false},
        {"MSI mod11", msi(digits("12343"), mod11), BcSymbology::msiPlessey, true},
        {"MSI mod11 on a mod10 digit", msi(digits("12344"), mod11), BcSymbology::msiPlessey, false},
        {"MSI mod1010", msi(digits("123448"), mod1010), BcSymbology::msiPlessey, true},
        {"MSI mod1010 wrong first", msi(digits("123458"), mod1010), BcSymbology::msiPlessey, false},
        {"MSI mod1110", msi(digits("123430"), mod1110), BcSymbology::msiPlessey, true},
        {"MSI mod1110 wrong first", msi(digits("123440"), mod1110), BcSymbology::msiPlessey, false},
        {"MSI mod43 verifies nothing", msi(digits("12345"), mod43), BcSymbology::msiPlessey, true},
        {"MSI kind 0 verifies nothing", msi(digits("12345"), 0), BcSymbology::msiPlessey, true},
    };
    for (const ChecksumCase& c : cases) {
        const std::unique_ptr<BcIBarcode> barcode = c.make();
        // The row's name is streamed into both checks, since the loop gives the same source line
        // for every row.
        EXPECT_EQ(barcode->symbology(), c.symbology) << c.name;
        EXPECT_EQ(barcode->isChecksumValid(), c.valid) << c.name;
    }
}

TEST(Barcode, MsiPlesseyKeepsItsChecksumKind) {
    // The kind is kept whether or not the digits satisfy it: under kind 6 the Luhn digit over 12
    // would be 5, not the 3 given here.
    EXPECT_EQ(BcBarcodeMSIPlessey("1234", digits("1234"), 6).checksumKind(), 6);
}

TEST(Barcode, AddOnIsTwoDigitOnlyForTwoValues) {
    // Lengths that belong to neither add-on, 0, 1 and 3, are reported as five-digit too.
    const std::vector<std::pair<size_t, BcSymbology>> cases = {
        {0, BcSymbology::fiveDigitAddOn}, {1, BcSymbology::fiveDigitAddOn}, {2, BcSymbology::twoDigitAddOn},
        {3, BcSymbology::fiveDigitAddOn}, {5, BcSymbology::fiveDigitAddOn},
    };
    for (const auto& [count, symbology] : cases) {
        // The parentheses matter: Values{count, 1} would be a list of two elements instead of
        // count ones.
        const BcBarcodeEANAddOn addOn(std::string(count, '1'), Values(count, 1));
        EXPECT_EQ(addOn.symbology(), symbology) << count;
        EXPECT_EQ(addOn.symbolValues().size(), count);
        // Holds for each length in the table, even the empty list, because no checksum is tested
        // for add-ons.
        EXPECT_TRUE(addOn.isChecksumValid());
    }
}

TEST(Barcode, EqualsThePlainBarcodeOfItsSymbology) {
    // Symbology, text and values agree here and only the concrete type differs, so equality must
    // not depend on that type.
    EXPECT_EQ(BcBarcodeEAN8("96385074", digits("96385074")),
              BcIBarcode(BcSymbology::ean8, "96385074", digits("96385074")));
}

} // namespace
