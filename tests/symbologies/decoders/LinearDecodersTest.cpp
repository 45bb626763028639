/*
 * Runs the decoders of Code 39, Code 93, Codabar, Code 11, Code 25, ITF and MSI Plessey on codes
 * made by zint and on values written by hand. expectCodesDecode takes a whole fixture table
 * through a reader and a decoder and compares text, values and flags. The other tests use decode
 * where only the presence of a barcode matters, and text where its content does. A refusal is a
 * null barcode after a run that still returns true.
 */
#include "engine/BcChecksumType.h"
#include "engine/BcIBarcode.h"
#include "symbologies/decoders/BcSymbologyDecoderCodabar.h"
#include "symbologies/decoders/BcSymbologyDecoderCode11.h"
#include "symbologies/decoders/BcSymbologyDecoderCode25.h"
#include "symbologies/decoders/BcSymbologyDecoderCode39.h"
#include "symbologies/decoders/BcSymbologyDecoderCode93.h"
#include "symbologies/decoders/BcSymbologyDecoderITF.h"
#include "symbologies/decoders/BcSymbologyDecoderMSIPlessey.h"
#include "symbologies/decoders/ZintLinearCodes.h"
#include "symbologies/decoders/ZintSymbolValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using Values = std::vector<int32_t>;
using Reader = std::function<Values(std::string_view)>;

constexpr int32_t kCode39StartStop = 43;
constexpr int32_t kCode93StartStop = 47;

std::shared_ptr<BcIBarcode> decode(BcISymbologyDecoder& decoder, const Values& values) {
    decoder.setSymbolValues(values);
    EXPECT_TRUE(decoder.run());
    return decoder.barcode();
}

// Turns a missing barcode into nullopt, so that a refusal cannot be mistaken for a barcode with
// empty text.
std::optional<std::string> text(BcISymbologyDecoder& decoder, const Values& values) {
    const auto barcode = decode(decoder, values);
    if (!barcode)
        return std::nullopt;
    return barcode->data();
}

// Every code decodes to its bytes as a barcode of the symbology, keeping the values.
void expectCodesDecode(BcISymbologyDecoder& decoder, std::span<const zintcodes::LinearCode> codes,
                       const Reader& read, BcSymbology symbology) {
    for (const auto& code : codes) {
        const Values values = read(code.dump);
        const auto barcode = decode(decoder, values);
        // A failure here leaves only this helper: the rest of the table is skipped, while the
        // calling test goes on with its next statement.
        ASSERT_NE(barcode, nullptr) << code.zintArguments;
        EXPECT_EQ(barcode->symbology(), symbology) << code.zintArguments;
        EXPECT_EQ(barcode->data(), code.text) << code.zintArguments;
        EXPECT_EQ(barcode->symbolValues(), values) << code.zintArguments;
        EXPECT_TRUE(barcode->isChecksumValid()) << code.zintArguments;
        EXPECT_FALSE(barcode->isGs1DataCarrier());
        EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeUndetermined);
    }
}

TEST(Code39Decoder, CodesMadeByZintDecodeToTheirText) {
    BcSymbologyDecoderCode39 decoder;
    expectCodesDecode(decoder, zintcodes::kCode39, zintvalues::code39, BcSymbology::code39);
    // The option is switched on only after the plain table has passed, because from here on a
    // shift character and the letter after it become one character.
    decoder.setFullAscii(true);
    expectCodesDecode(decoder, zintcodes::kCode39FullAscii, zintvalues::code39, BcSymbology::code39);
}

TEST(Code39Decoder, WithoutFullAsciiTheShiftPairsStayInTheText) {
    BcSymbologyDecoderCode39 decoder;
    // With the option on, the same values would read "Hello, World!": +E is e, /L is the comma and
    // /A the exclamation mark.
    EXPECT_EQ(text(decoder, zintvalues::code39(zintcodes::kCode39FullAscii[0].dump)), "H+E+L+L+O/L W+O+R+L+D/A");
}

TEST(Code39Decoder, StartStopAndFullAsciiPairs) {
    const struct {
        const char* name;
        bool fullAscii;
        Values values;
        // nullopt means that no barcode may appear. The text is a std::string because %U yields
        // one NUL byte, which a plain "\0" literal would turn into an empty text.
        std::optional<std::string> text;
    } cases[] = {
        {"letters", false, {43, 10, 11, 43}, "AB"},
        {"a space", false, {43, 38, 43}, " "},
        {"start and stop only", false, {43, 43}, std::nullopt},
        {"no stop", false, {43, 10, 11}, std::nullopt},
        {"a start/stop inside is skipped", false, {43, 10, 43, 11, 43}, "AB"},
        {"value beyond the table", false, {43, 10, 44, 43}, std::nullopt},
        {"negative value", false, {43, -1, 10, 43}, std::nullopt},
        {"+A", true, {43, 41, 10, 43}, "a"},
        {"$Z", true, {43, 39, 35, 43}, "\x1A"},
        {"/O and /Z", true, {43, 40, 24, 40, 35, 43}, "/:"},
        {"%U", true, {43, 42, 30, 43}, std::string(1, '\0')},
        {"%E %F %O %P %T %Y", true, {43, 42, 14, 42, 15, 42, 24, 42, 25, 42, 29, 42, 34, 43}, "\x1F;_{\x7F\x7F"},
        {"shift before the stop", true, {43, 41, 43}, std::nullopt},
        {"shift and a digit", true, {43, 41, 1, 43}, std::nullopt},
        {"/P has no meaning", true, {43, 40, 25, 43}, std::nullopt},
    };
    // Values 10 to 35 are A to Z, 39 to 42 are $, / , + and %, and 43 is the start/stop. So 41, 10
    // is +A and gives "a", and 42, 30 is %U, since U is 20 letters after A.
    for (const auto& c : cases) {
        BcSymbologyDecoderCode39 decoder;
        decoder.setFullAscii(c.fullAscii);
        EXPECT_EQ(text(decoder, c.values), c.text) << c.name;
    }
}

TEST(Code93Decoder, CodesMadeByZintDecodeToTheirText) {
    BcSymbologyDecoderCode93 decoder;
    expectCodesDecode(decoder, zintcodes::kCode93, zintvalues::code93, BcSymbology::code93);
}

TEST(Code93Decoder, RejectsWrongChecksFramesAndShifts) {
    const Values values = zintvalues::code93(zintcodes::kCode93[2].dump);
    ASSERT_EQ(values.size(), 12u) << "start, four shift pairs, C, K, stop";
    Values wrongCheck = values;
    // Index 9 is the check C. The modulo 47 keeps the new value in the range 0 to 46 of real
    // characters, so it is wrong as a check and not as a value.
    wrongCheck[9] = (wrongCheck[9] + 1) % 47;
    Values wrongStart = values;
    wrongStart.front() = kCode39StartStop;
    // The last data value before the checks becomes a shift with no letter after it.
    Values dangling = values;
    dangling[8] = 44;

    BcSymbologyDecoderCode93 decoder;
    // With only 1 and 2 between start and stop, both are taken up by the checks C and K and no
    // data is left. In the last case the shift 43 is followed by the digit 1 where a letter is
    // needed.
    for (const Values& bad : {wrongCheck, wrongStart, dangling, Values{kCode93StartStop, 1, 2, kCode93StartStop},
                              Values{kCode93StartStop, 43, 1, 0, 0, kCode93StartStop}})
        EXPECT_EQ(decode(decoder, bad), nullptr);
}

TEST(CodabarDecoder, CodesMadeByZintKeepTheirStartAndStop) {
    BcSymbologyDecoderCodabar decoder;
    expectCodesDecode(decoder, zintcodes::kCodabar, zintvalues::codabar, BcSymbology::codabar);
    EXPECT_EQ(text(decoder, {16, 1, 2, 3, 16}), "A123A");
}

TEST(CodabarDecoder, RejectsShortCodesAndValuesOutsideTheTable) {
    BcSymbologyDecoderCodabar decoder;
    // Three values between start and stop are the least that decode, as A123A shows, so {16, 1, 2,
    // 16} is one short. Starts and stops are 16 to 19, for A to D: 15 and 20 lie just outside on
    // either side.
    for (const Values& bad : {Values{16, 1, 2, 16}, Values{15, 1, 2, 3, 16}, Values{20, 1, 2, 3, 16},
                              Values{16, 1, 2, 3, 20}, Values{16, 1, 25, 3, 16}, Values{16, 1, -1, 3, 16}})
        EXPECT_EQ(decode(decoder, bad), nullptr);
}

TEST(Code11Decoder, CodesMadeByZintKeepTheirCheckDigits) {
    BcSymbologyDecoderCode11 decoder;
    expectCodesDecode(decoder, zintcodes::kCode11, zintvalues::code11, BcSymbology::code11);
}

TEST(Code11Decoder, ThirteenValuesAreRejected) {
    // Builds a code of the given number of ones between two start/stop values of 11. The total is
    // two higher, so framed(11) is the refused length of 13, while 12 and 14 values pass.
    const auto framed = [](size_t data) {
        Values values(data + 2, 1);
        values.front() = values.back() = 11;
        return values;
    };
    BcSymbologyDecoderCode11 decoder;
    EXPECT_EQ(decode(decoder, framed(11)), nullptr);
    EXPECT_EQ(text(decoder, framed(10)), "1111111111");
    EXPECT_EQ(text(decoder, framed(12)), "111111111111");
    EXPECT_EQ(text(decoder, {11, 10, 1, 11}), "-1");
    // One value between start and stop is too few. A start/stop value of 11 inside the code spoils
    // it, whereas the Code 39 decoder skips its own.
    for (const Values& bad : {Values{11, 1, 11}, Values{12, 1, 2, 11}, Values{11, 1, 2, 10}, Values{11, 1, 11, 2, 11},
                              Values{11, 1, -1, 11}})
        EXPECT_EQ(decode(decoder, bad), nullptr);
}

TEST(TwoOfFiveDecoders, CodesMadeByZintDecodeToTheirDigits) {
    BcSymbologyDecoderCode25 code25;
    expectCodesDecode(code25, zintcodes::kCode25, zintvalues::code25, BcSymbology::code25);
    BcSymbologyDecoderITF itf;
    expectCodesDecode(itf, zintcodes::kItf, zintvalues::itf, BcSymbology::itf);
}

TEST(TwoOfFiveDecoders, ValuesThatAreNoDigitsMakeNoBarcode) {
    BcSymbologyDecoderCode25 code25;
    BcSymbologyDecoderITF itf;
    // Both lists that are not empty have an even count, so ITF, which codes digits in pairs,
    // cannot refuse them for a missing partner; the values 10, 11 and -1 must do it.
    for (BcISymbologyDecoder* decoder : std::initializer_list<BcISymbologyDecoder*>{&code25, &itf})
        for (const Values& bad : {Values{}, Values{10, 11}, Values{1, 2, -1, 4}})
            EXPECT_EQ(decode(*decoder, bad), nullptr);
}

TEST(MSIPlesseyDecoder, CodesMadeByZintPassTheirCheckDigits) {
    // zint's check options 0 to 4: none, mod 10, mod 10 twice, mod 11, mod 11 and mod 10.
    const BcChecksumType kinds[] = {BcChecksumType::none, BcChecksumType::mod10, BcChecksumType::mod1010,
                                    BcChecksumType::mod11, BcChecksumType::mod1110};
    // Row i of the table is read with kinds[i], so the rows must stay in the order of kinds and
    // may not outnumber its five entries. subspan(i, 1) passes that single row on.
    for (size_t i = 0; i < zintcodes::kMsiPlessey.size(); ++i) {
        BcSymbologyDecoderMSIPlessey decoder(static_cast<int32_t>(kinds[i]));
        expectCodesDecode(decoder, std::span(zintcodes::kMsiPlessey).subspan(i, 1), zintvalues::msiPlessey,
                          BcSymbology::msiPlessey);
    }
}

TEST(MSIPlesseyDecoder, AWrongCheckDigitDropsTheBarcodeUnlessNoneIsChosen) {
    Values values = zintvalues::msiPlessey(zintcodes::kMsiPlessey[1].dump);
    // The last value is the mod 10 check digit. It stays a digit after the change, so the decoder
    // without a check still accepts the same values below.
    values.back() = (values.back() + 1) % 10;
    BcSymbologyDecoderMSIPlessey mod10(static_cast<int32_t>(BcChecksumType::mod10));
    EXPECT_EQ(decode(mod10, values), nullptr);
    BcSymbologyDecoderMSIPlessey none(0);
    EXPECT_NE(decode(none, values), nullptr);
    EXPECT_EQ(decode(none, {1, 2, 12}), nullptr) << "12 is no digit";
}

// Even stripes (a grating, the rows of a MaxiCode's hexagons) read as zeros, whose check
// digits are zeros too: whatever the check, they make no barcode, while a zero among
// other digits still reads.
TEST(MSIPlesseyDecoder, ZerosOnlyMakeNoBarcode) {
    for (const BcChecksumType kind : {BcChecksumType::none, BcChecksumType::mod10, BcChecksumType::mod1010,
                                      BcChecksumType::mod11, BcChecksumType::mod1110}) {
        BcSymbologyDecoderMSIPlessey decoder(static_cast<int32_t>(kind));
        EXPECT_EQ(decode(decoder, {0, 0, 0}), nullptr) << int(kind);
        // The parentheses make twelve zeros; with braces this would be the two values 12 and 0.
        EXPECT_EQ(decode(decoder, Values(12, 0)), nullptr) << int(kind);
    }
    BcSymbologyDecoderMSIPlessey mod10(static_cast<int32_t>(BcChecksumType::mod10));
    // Mod 10 doubles the last data digit, 1, to 2, and 8 fills the sum up to 10.
    EXPECT_NE(decode(mod10, {0, 0, 1, 8}), nullptr) << "001 with its check digit 8";
}

} // namespace
