/*
 * Runs the Code 128 decoder over lists of symbol values and checks the text, the GS1 flag and the
 * rejection of malformed lists. Each list goes through decode(), which builds a new decoder, so no
 * code set or latch carries over from one case to the next; text() reduces the resulting barcode
 * to its data. Two tests take their lists from dumps of zint symbols, the others build them with
 * code128() or write them out in full.
 */
#include "engine/BcIBarcode.h"
#include "symbologies/Code128Symbol.h"
#include "symbologies/decoders/BcSymbologyDecoderCode128.h"
#include "symbologies/decoders/ZintLinearCodes.h"
#include "symbologies/decoders/ZintSymbolValues.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Values = std::vector<int32_t>;

constexpr int32_t kStartA = 103;
constexpr int32_t kStartB = 104;
constexpr int32_t kStartC = 105;
constexpr int32_t kStop = 106;
constexpr int32_t kShift = 98;
constexpr int32_t kFnc1 = 102;
// The meaning of 100 depends on the set in force: within set B it is FNC4, while in sets A and C
// it switches to set B. Set A has its FNC4 at 101.
constexpr int32_t kFnc4InB = 100;

using symboltest::code128;

std::shared_ptr<BcIBarcode> decode(const Values& values, bool stripLeadingFnc1 = false, bool debug = false) {
    BcSymbologyDecoderCode128 decoder(stripLeadingFnc1, debug);
    decoder.setSymbolValues(values);
    // run() is expected to return true even for a symbol that is rejected; rejection shows only as
    // a null barcode. EXPECT is needed here because the ASSERT macros work only in functions
    // returning void.
    EXPECT_TRUE(decoder.run());
    return decoder.barcode();
}

// Keeps a rejected symbol (nullopt) apart from a valid one without text (""), so a case expecting
// "" fails if the decoder rejects it.
std::optional<std::string> text(const Values& values, bool stripLeadingFnc1 = false, bool debug = false) {
    const auto barcode = decode(values, stripLeadingFnc1, debug);
    if (!barcode)
        return std::nullopt;
    return barcode->data();
}

TEST(Code128Decoder, CodesMadeByZintDecodeToTheirBytes) {
    for (const auto& code : zintcodes::kCode128) {
        const Values values = zintvalues::code128(code.dump);
        const auto barcode = decode(values);
        ASSERT_NE(barcode, nullptr) << code.zintArguments;
        EXPECT_EQ(barcode->symbology(), BcSymbology::code128);
        EXPECT_EQ(barcode->data(), code.text) << code.zintArguments;
        EXPECT_EQ(barcode->symbolValues(), values);
        EXPECT_FALSE(barcode->isGs1DataCarrier());
        EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeUndetermined);
        EXPECT_TRUE(barcode->isChecksumValid());
    }
}

TEST(Code128Decoder, GS1128CarriesGS1DataWithAGroupSeparatorPerFnc1) {
    for (const auto& code : zintcodes::kGs1128) {
        const Values values = zintvalues::code128(code.dump);
        const auto barcode = decode(values);
        ASSERT_NE(barcode, nullptr) << code.zintArguments;
        EXPECT_EQ(barcode->data(), code.text) << code.zintArguments;
        EXPECT_TRUE(barcode->isGs1DataCarrier());
        EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeUndetermined);

        const auto stripped = decode(values, true);
        ASSERT_NE(stripped, nullptr);
        EXPECT_EQ(stripped->data(), code.text.substr(1)) << "only the leading separator goes";
        // The flag comes from FNC1 being the first character, not from the text, so it survives
        // the removal of the separator.
        EXPECT_TRUE(stripped->isGs1DataCarrier());
    }
}

TEST(Code128Decoder, CodeSetsShiftsAndFunctionCharacters) {
    const struct {
        const char* name;
        Values values;
        std::string text;
    } cases[] = {
        {"set B", code128(kStartB, {33, 34}), "AB"},
        {"set C", code128(kStartC, {12, 34}), "1234"},
        {"set C leading zero", code128(kStartC, {5}), "05"},
        {"set A control characters", code128(kStartA, {65, 33, 95}), "\x01" "A\x1F"},
        {"leading FNC1", code128(kStartA, {kFnc1, 33}), "\x1D" "A"},
        {"later FNC1", code128(kStartB, {33, kFnc1, 34}), "A\x1D" "B"},
        {"shift lasts one symbol", code128(kStartB, {kShift, 65, 33}), "\x01" "A"},
        {"code C then code A", code128(kStartB, {99, 12, 101, 65}), "12\x01"},
        {"FNC2 and FNC3 write nothing", code128(kStartB, {96, 33, 97}), "A"},
        {"start, check and stop only", code128(kStartB, {}), ""},
    };
    // Set B adds 32 to a value, so 33 is 'A' (65). In set A values from 64 up are control
    // characters: 65 is \x01 and 95 is \x1F. Literals such as "\x01" "A" are split because a hex
    // escape would otherwise take the A as another digit.
    for (const auto& c : cases)
        EXPECT_EQ(text(c.values), c.text) << c.name;

    EXPECT_TRUE(decode(code128(kStartA, {kFnc1, 33}))->isGs1DataCarrier());
    EXPECT_EQ(text(code128(kStartA, {kFnc1, 33}), true), "A");
    EXPECT_FALSE(decode(code128(kStartB, {33, kFnc1, 34}))->isGs1DataCarrier());
}

TEST(Code128Decoder, DebugTextNamesTheControlCharacters) {
    EXPECT_EQ(text(code128(kStartB, {33}), false, true), "{CODE B}A");
    // The two 100s in a row differ: the first, read in set C, switches to B, and the second, read
    // in B, is FNC4, which turns 33 ('A', 0x41) into 0xC1.
    EXPECT_EQ(text(code128(kStartB, {kShift, 65, 99, 12, 100, kFnc4InB, 33, 96, 97}), false, true),
              "{CODE B}{SHIFT}\x01{CODE C}12{CODE B}{FNC4}\xC1{FNC3}{FNC2}");
}

TEST(Code128Decoder, RejectsBrokenSymbols) {
    const struct {
        const char* name;
        Values values;
    } cases[] = {
        {"start value 100", {100, 33, 34, 106}},
        {"no stop", {kStartB, 33, 34, 0}},
        {"wrong check", {kStartB, 33, 34, 0, kStop}},
        {"two values", {kStartB, kStop}},
        {"value above the stop", code128(kStartB, {107})},
        {"negative value", code128(kStartB, {-1, 104})},
    };
    // For "wrong check" the right value would be (104 + 1 x 33 + 2 x 34) mod 103 = 102, not 0. The
    // out-of-range values go through code128() so that the check does not give them away.
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.values), nullptr) << c.name;
}

TEST(Code128Decoder, AStopValueInsideTheDataDoesNotCutItShort) {
    EXPECT_EQ(text(code128(kStartB, {33, kStop, 34})), "AB");
}

TEST(Code128Decoder, Fnc4ExtendsIntoLatin1) {
    const struct {
        const char* name;
        Values values;
        std::string text;
    } cases[] = {
        {"single FNC4 extends one character", code128(kStartB, {kFnc4InB, 73, 73}), "\xE9i"},
        {"FNC4 in set A is 101", code128(kStartA, {101, 65, 65}), "\x81\x01"},
        {"two FNC4 latch until two more",
         code128(kStartB, {kFnc4InB, kFnc4InB, 33, 34, kFnc4InB, kFnc4InB, 33}), "\xC1\xC2" "A"},
        {"a single FNC4 while latched gives one plain character",
         code128(kStartB, {kFnc4InB, kFnc4InB, 33, kFnc4InB, 33, 33}), "\xC1" "A\xC1"},
        {"the latch holds across code sets", code128(kStartB, {kFnc4InB, kFnc4InB, 101, 33, 99, 12, 100, 34}),
         "\xC1" "12\xC2"},
        {"FNC4s apart are two single ones", code128(kStartB, {kFnc4InB, 33, kFnc4InB, 33, 33}), "\xC1\xC1" "A"},
    };
    // An extended character is the plain one plus 128: 73 in set B is 'i' (105), which becomes
    // 233, or \xE9. While latched, a single FNC4 does the reverse for one character. Digit pairs
    // of set C stay plain, yet the latch is still in force when set B returns.
    for (const auto& c : cases)
        EXPECT_EQ(text(c.values), c.text) << c.name;
}

} // namespace
