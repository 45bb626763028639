/*
 * Runs the decoders of EAN-13 and UPC-A, EAN-8, UPC-E and the EAN add-ons on codes made by zint. A
 * fixture's dump passes through a zintvalues reader, which turns it into symbol values; the decode
 * helper hands these to a decoder and returns its barcode, or null when the values are refused.
 * Values 0 to 9 are digits of odd parity and 10 to 19 the same digits in even parity. The
 * rejection tests for EAN-13, EAN-8 and UPC-E spoil copies of good values.
 */
#include "engine/BcIBarcode.h"
#include "symbologies/ZintEanUpcCodes.h"
#include "symbologies/decoders/BcSymbologyDecoderEAN13UPCA.h"
#include "symbologies/decoders/BcSymbologyDecoderEAN8.h"
#include "symbologies/decoders/BcSymbologyDecoderEANAddOn.h"
#include "symbologies/decoders/BcSymbologyDecoderUPCE.h"
#include "symbologies/decoders/ZintLinearCodes.h"
#include "symbologies/decoders/ZintSymbolValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<int32_t>;

// run() must return true even for values that make no barcode, so a refusal shows only as null.
// The values have to be set first, since run() works on what the decoder holds.
std::shared_ptr<BcIBarcode> decode(BcISymbologyDecoder& decoder, const Values& values) {
    decoder.setSymbolValues(values);
    EXPECT_TRUE(decoder.run());
    return decoder.barcode();
}

const zintcodes::Code& ean13Code(std::string_view digits) {
    for (const auto& code : zintcodes::kEan13)
        if (code.digits == digits)
            return code;
    throw std::invalid_argument("no such fixture");
}

TEST(EAN13UPCADecoder, CodesMadeByZintDecodeToTheirDigits) {
    // Only EAN-13 is enabled, because the table also holds numbers with a leading 0, such as
    // 0123456789050, which would come out as UPC-A if both were on.
    BcSymbologyDecoderEAN13UPCA decoder(true, false, false);
    for (const auto& code : zintcodes::kEan13) {
        const Values values = zintvalues::ean13(code.dump);
        const auto barcode = decode(decoder, values);
        ASSERT_NE(barcode, nullptr) << code.digits;
        EXPECT_EQ(barcode->symbology(), BcSymbology::ean13);
        EXPECT_EQ(barcode->data(), code.digits);
        EXPECT_EQ(barcode->symbolValues(), values);
        EXPECT_TRUE(barcode->isChecksumValid());
        EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeUndetermined);
    }
}

TEST(EAN13UPCADecoder, EnabledSymbologiesAndOptionsChooseTheBarcode) {
    // The leading digit has no symbol value of its own: the parities of the first six values
    // encode it. For 0 all six are odd, and the number is a UPC-A number too; for 4 they run odd,
    // even, odd, odd, even, even.
    const Values leadingZero = zintvalues::ean13(ean13Code("0123456789050").dump);
    const Values leadingFour = zintvalues::ean13(ean13Code("4006381333931").dump);
    const struct {
        const char* name;
        bool ean13;
        bool upca;
        bool removeLeadingZero;
        const Values& values;
        BcSymbology symbology;
        std::string text;
    } cases[] = {
        {"leading 0, both enabled", true, true, false, leadingZero, BcSymbology::upca, "0123456789050"},
        {"leading 0, leading zero removed", true, true, true, leadingZero, BcSymbology::upca, "123456789050"},
        {"leading 0, only UPC-A", false, true, false, leadingZero, BcSymbology::upca, "0123456789050"},
        {"leading 0, only EAN-13", true, false, false, leadingZero, BcSymbology::ean13, "0123456789050"},
        {"leading 0, only EAN-13, option ignored", true, false, true, leadingZero, BcSymbology::ean13,
         "0123456789050"},
        {"leading 4, both enabled", true, true, true, leadingFour, BcSymbology::ean13, "4006381333931"},
        {"leading 4, only UPC-A", false, true, false, leadingFour, BcSymbology::none, ""},
    };
    for (const auto& c : cases) {
        // Removing the zero shortens 0123456789050 to twelve digits only where the result is
        // UPC-A; an EAN-13 result keeps all thirteen whatever the third switch says.
        BcSymbologyDecoderEAN13UPCA decoder(c.ean13, c.upca, c.removeLeadingZero);
        const auto barcode = decode(decoder, c.values);
        if (c.symbology == BcSymbology::none) {
            EXPECT_EQ(barcode, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(barcode, nullptr) << c.name;
        EXPECT_EQ(barcode->symbology(), c.symbology) << c.name;
        EXPECT_EQ(barcode->data(), c.text) << c.name;
        EXPECT_EQ(barcode->symbolValues(), c.values) << c.name;
    }
}

TEST(EAN13UPCADecoder, RejectsWrongCountsParitiesChecksAndValues) {
    const Values values = zintvalues::ean13(ean13Code("4006381333931").dump);
    // 4006381333931 reads as 0, 10, 6, 3, 18, 11, 3, 3, 3, 9, 3, 1, with the check digit at index
    // 11. The beyondTable case relies on the even 0 at index 1.
    ASSERT_EQ(values[1], 10) << "the second character is an even-parity 0";

    Values eleven(values.begin(), values.end() - 1);
    Values thirteen = values;
    thirteen.push_back(0);
    Values firstEven = values;
    // 0 becomes 10. No leading digit has a parity pattern that begins with even, so these six
    // parities match nothing.
    firstEven[0] += 10;
    Values wrongCheck = values;
    wrongCheck[11] = (wrongCheck[11] + 1) % 10;
    // Value 20 passes the checksum as an even-parity 0 but is no symbol value; the text
    // would lose a digit.
    Values beyondTable = values;
    beyondTable[1] = 20;
    Values negative = values;
    negative[7] = -1;

    BcSymbologyDecoderEAN13UPCA decoder(true, true, false);
    for (const Values* bad : {&eleven, &thirteen, &firstEven, &wrongCheck, &beyondTable, &negative})
        EXPECT_EQ(decode(decoder, *bad), nullptr);
}

TEST(EAN8Decoder, CodesMadeByZintDecodeToTheirDigits) {
    BcSymbologyDecoderEAN8 decoder;
    for (const auto& code : zintcodes::kEan8) {
        const Values values = zintvalues::ean8(code.dump);
        const auto barcode = decode(decoder, values);
        ASSERT_NE(barcode, nullptr) << code.zintArguments;
        EXPECT_EQ(barcode->symbology(), BcSymbology::ean8);
        EXPECT_EQ(barcode->data(), code.text);
        EXPECT_EQ(barcode->symbolValues(), values);
    }
}

TEST(EAN8Decoder, RejectsWrongCountsChecksAndEvenParity) {
    const Values values = zintvalues::ean8(zintcodes::kEan8[0].dump);
    Values wrongCheck = values;
    wrongCheck[7] = (wrongCheck[7] + 1) % 10;
    Values even = values;
    // The digit and the checksum stay as they were and only the parity is wrong: EAN-8 hides no
    // digit in parities, so its values stay below 10.
    even[3] += 10;
    BcSymbologyDecoderEAN8 decoder;
    for (const Values& bad : {Values(values.begin(), values.end() - 1), wrongCheck, even})
        EXPECT_EQ(decode(decoder, bad), nullptr);
}

TEST(UPCEDecoder, CodesMadeByZintDecodeToTheirEightDigits) {
    BcSymbologyDecoderUPCE decoder(false, false);
    for (const auto& code : zintcodes::kUpce) {
        const Values values = zintvalues::upce(code.dump);
        const auto barcode = decode(decoder, values);
        ASSERT_NE(barcode, nullptr) << code.digits;
        EXPECT_EQ(barcode->symbology(), BcSymbology::upce);
        EXPECT_EQ(barcode->data(), code.digits);
        EXPECT_EQ(barcode->symbolValues(), values);
        EXPECT_TRUE(barcode->isChecksumValid());
    }
}

TEST(UPCEDecoder, ReturnsTheUPCANumberAsUPCE) {
    // 0 302224 3 ends in 4: the manufacturer number 03022, then 00000 and the item 2.
    const zintcodes::Code* code = nullptr;
    for (const auto& candidate : zintcodes::kUpce)
        if (std::string_view(candidate.digits) == "03022243")
            code = &candidate;
    ASSERT_NE(code, nullptr);
    const Values values = zintvalues::upce(code->dump);

    // Manufacturer 03022, item 00002 and check digit 3 make the twelve digits 030220000023. The
    // thirteen-digit form puts one more 0 in front, which the second switch takes off; the
    // symbology remains UPC-E either way.
    const struct {
        bool removeLeadingUpcaZero;
        std::string text;
    } cases[] = {{false, "0030220000023"}, {true, "030220000023"}};
    for (const auto& c : cases) {
        BcSymbologyDecoderUPCE decoder(true, c.removeLeadingUpcaZero);
        const auto barcode = decode(decoder, values);
        ASSERT_NE(barcode, nullptr);
        EXPECT_EQ(barcode->symbology(), BcSymbology::upce);
        EXPECT_EQ(barcode->data(), c.text);
        EXPECT_EQ(barcode->symbolValues(), values);
        ASSERT_EQ(barcode->dataEncodings().size(), 1u);
        EXPECT_EQ(barcode->dataEncodings()[0].charset, "ASCII");
        EXPECT_EQ(barcode->dataEncodings()[0].end, c.text.size());
    }
}

TEST(UPCEDecoder, RejectsWrongCountsChecksAndValues) {
    const Values values = zintvalues::upce(zintcodes::kUpce[0].dump);
    Values allOdd = values;
    // This keeps the digits but loses the parities, which in UPC-E carry the number system and the
    // check digit. Six odd values match no pattern.
    for (int32_t& value : allOdd)
        value %= 10;
    Values beyondTable = values;
    beyondTable[0] = beyondTable[0] % 10 + 20;
    BcSymbologyDecoderUPCE decoder(true, false);
    for (const Values& bad : {Values(values.begin(), values.end() - 1), allOdd, beyondTable})
        EXPECT_EQ(decode(decoder, bad), nullptr);
}

TEST(EANAddOnDecoder, CodesMadeByZintDecodeAndEveryParityChangeIsRejected) {
    BcSymbologyDecoderEANAddOn decoder;
    // Decodes one code, then the same code with one parity flipped at a time. The decoder is
    // shared, so a barcode left over from the good run would fail the test.
    const auto check = [&decoder](const zintcodes::LinearCode& code, size_t digits, BcSymbology symbology) {
        const Values values = zintvalues::addOn(code.dump, digits);
        const auto barcode = decode(decoder, values);
        ASSERT_NE(barcode, nullptr) << code.zintArguments;
        EXPECT_EQ(barcode->symbology(), symbology);
        EXPECT_EQ(barcode->data(), code.text);
        // The add-on barcode holds plain digits, unlike the others here: 10, 10, 0, 0, 0 must come
        // back as five zeros.
        Values digitValues;
        for (const int32_t value : values)
            digitValues.push_back(value % 10);
        EXPECT_EQ(barcode->symbolValues(), digitValues) << "the digits, parity taken off";
        for (size_t i = 0; i < values.size(); ++i) {
            Values flipped = values;
            // With two digits each pair of parities stands for one remainder modulo 4: {1, 2}
            // becomes {11, 2}, the pattern for remainder 2, while 12 leaves 0. Every five-digit
            // pattern has exactly two even values, so a flip leaves one or three and matches none.
            flipped[i] = flipped[i] < 10 ? flipped[i] + 10 : flipped[i] - 10;
            EXPECT_EQ(decode(decoder, flipped), nullptr) << code.zintArguments << " symbol " << i;
        }
    };
    for (const auto& code : zintcodes::kAddOn2)
        check(code, 2, BcSymbology::twoDigitAddOn);
    for (const auto& code : zintcodes::kAddOn5)
        check(code, 5, BcSymbology::fiveDigitAddOn);

    // "12" is 0 modulo 4: both odd. "00000" weighs 0: even, even, odd, odd, odd.
    EXPECT_EQ(zintvalues::addOn(zintcodes::kAddOn2[0].dump, 2), (Values{1, 2}));
    EXPECT_EQ(zintvalues::addOn(zintcodes::kAddOn5[1].dump, 5), (Values{10, 10, 0, 0, 0}));
}

TEST(EANAddOnDecoder, OtherCountsAndValuesMakeNoBarcode) {
    BcSymbologyDecoderEANAddOn decoder;
    // Only two or five values can make an add-on. {1, 22} and {-9, 2} differ from the valid {1, 2}
    // by whole tens, so it is their range that must be refused.
    for (const Values& bad : {Values{}, Values{1}, Values{1, 2, 3}, Values{1, 22}, Values{-9, 2}})
        EXPECT_EQ(decode(decoder, bad), nullptr);
}

} // namespace
