/*
 * Checks the checksum classes against codes whose check characters come from zint or from rules
 * written out here, so an error in a class cannot hide behind its own arithmetic. Helper functions
 * turn printable text into the symbol values of each symbology, adding start and stop where the
 * text does not carry them. A table of valid codes drives the main test, which verifies each one
 * and then changes its values one at a time. The remaining tests cover malformed lists, rules that
 * depend on length or have no valid check digit, and the static computations.
 */
#include "engine/BcChecksumNone.h"
#include "symbologies/checksums/BcChecksumCodabarMod11.h"
#include "symbologies/checksums/BcChecksumCode11.h"
#include "symbologies/checksums/BcChecksumMSIMod10.h"
#include "symbologies/checksums/BcChecksumMSIMod1010.h"
#include "symbologies/checksums/BcChecksumMSIMod11.h"
#include "symbologies/checksums/BcChecksumMSIMod1110.h"
#include "symbologies/checksums/BcChecksumMod10.h"
#include "symbologies/checksums/BcChecksumMod103.h"
#include "symbologies/checksums/BcChecksumMod10WithImplicitEAN13Digit.h"
#include "symbologies/checksums/BcChecksumMod10WithImplicitUPCEDigit.h"
#include "symbologies/checksums/BcChecksumMod16.h"
#include "symbologies/checksums/BcChecksumMod43.h"
#include "symbologies/checksums/BcChecksumMod47.h"
#include "symbologies/Code128Symbol.h"
#include "symbologies/ZintDump.h"
#include "symbologies/ZintEanUpcCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Values = std::vector<int32_t>;

// A character's value is its index in the alphabet. An unknown character records a test failure
// but does not stop the helper, which then stores -1.
Values valuesIn(std::string_view alphabet, std::string_view text) {
    Values values;
    for (const char c : text) {
        const size_t index = alphabet.find(c);
        EXPECT_NE(index, std::string_view::npos) << c;
        values.push_back(static_cast<int32_t>(index));
    }
    return values;
}

// Works on its own copy of the list, so callers can pass a temporary and use the returned list.
Values framed(int32_t startStop, Values inner) {
    inner.insert(inner.begin(), startStop);
    inner.push_back(startStop);
    return inner;
}

// Character values of the standards: Code 39 (with "*" as 43), Code 93 (the same
// 43 characters; 47 is its start/stop), Codabar and Code 11 (start/stop 11).
constexpr std::string_view kCode39Alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
Values digits(std::string_view text) { return valuesIn("0123456789", text); }
// The text must contain its own asterisks, which map to 43, the last index of the alphabet.
Values code39(std::string_view text) { return valuesIn(kCode39Alphabet, text); }
// The alphabet is cut to 43 characters so that an asterisk counts as unknown, and the frame of 47
// is added here because it has no printable character.
Values code93(std::string_view text) { return framed(47, valuesIn(kCode39Alphabet.substr(0, 43), text)); }
// Here - is 10, + is 15 and A to D are 16 to 19. The start and stop letters are part of the text.
Values codabar(std::string_view text) { return valuesIn("0123456789-$:/.+ABCD", text); }
// The dash has value 10, so a check character of 10 is written as a dash in the codes below.
Values code11(std::string_view text) { return framed(11, valuesIn("0123456789-", text)); }

using symboltest::code128;

// The Codabar modulo-11 rule written out: weights from the right over the data,
// 11 - r, and a second weight set when the first gives 10.
Values codabarMod11(char start, std::string_view data, char stop) {
    // Pairs the rightmost value with the first weight and starts the weights again after twelve
    // values. For 40156 the sum is 6 x 2 + 5 x 6 + 1 x 3 + 0 x 5 + 4 x 4 = 61, remainder 6, check
    // 5.
    const auto check = [](const Values& v, const std::vector<int32_t>& weights) {
        int32_t sum = 0;
        for (size_t i = 0; i < v.size(); ++i)
            sum += v[v.size() - 1 - i] * weights[i % weights.size()];
        // Remainder 0 is handled separately because 11 - 0 would give 11; the result therefore
        // lies in 0 to 10.
        return sum % 11 == 0 ? 0 : 11 - sum % 11;
    };
    const Values dataValues = codabar(data);
    int32_t c = check(dataValues, {2, 6, 3, 5, 4, 8, 7, 10, 9, 5, 3, 6});
    // Data 006 takes this path: 6 x 2 = 12 leaves 1 and would need 10, while the second weights
    // give 6 x 9 = 54, remainder 10 and check 1.
    if (c == 10)
        c = check(dataValues, {9, 5, 8, 6, 7, 3, 4, 10, 2, 6, 8, 5});
    Values values = codabar(std::string(1, start));
    values.insert(values.end(), dataValues.begin(), dataValues.end());
    values.push_back(c);
    values.push_back(codabar(std::string(1, stop)).front());
    return values;
}

// One code that must verify, with the checksum object that tests it. The pointer is shared because
// many rows use the same object and the rows are copied into the table.
struct ValidCode {
    std::string name;
    std::shared_ptr<const BcIChecksum> checksum;
    Values values;
    // Start and stop characters carry no data; where the checksum does not read
    // them, changing them need not fail it.
    enum class Unread { nothing, stop, startAndStop } unread = Unread::nothing;

    // Tells whether a change at this index has to make verification fail. With stop unread the
    // start value still counts, as for Code 11; both ends are exempt only for Codabar modulo 11.
    bool reads(size_t index) const {
        const bool start = index == 0;
        const bool stop = index + 1 == values.size();
        return !(unread == Unread::stop && stop) && !(unread == Unread::startAndStop && (start || stop));
    }
};

constexpr auto kStopUnread = ValidCode::Unread::stop;
constexpr auto kStartAndStopUnread = ValidCode::Unread::startAndStop;

// Builds the table anew on each call. Rows that don't name an unread part promise that a change to
// any of their values is detected.
std::vector<ValidCode> validCodes() {
    const auto mod10 = std::make_shared<BcChecksumMod10>();
    // Also serves the UPC-A rows: their twelve plain digits all have odd parity, which is the
    // EAN-13 pattern for a leading 0.
    const auto ean13 = std::make_shared<BcChecksumMod10WithImplicitEAN13Digit>();
    const auto upce = std::make_shared<BcChecksumMod10WithImplicitUPCEDigit>();
    const auto mod103 = std::make_shared<BcChecksumMod103>();
    const auto mod47 = std::make_shared<BcChecksumMod47>();
    const auto mod43 = std::make_shared<BcChecksumMod43>();
    const auto mod16 = std::make_shared<BcChecksumMod16>();
    const auto codabar11 = std::make_shared<BcChecksumCodabarMod11>();
    // Its rows lie on both sides of the limit of ten data characters: 01234567890 is ten data
    // characters with C alone, and 012345678903 is the same data with C = 0 and K = 3.
    const auto code11Checksum = std::make_shared<BcChecksumCode11>();
    const auto msi10 = std::make_shared<BcChecksumMSIMod10>();
    const auto msi1010 = std::make_shared<BcChecksumMSIMod1010>();
    const auto msi11 = std::make_shared<BcChecksumMSIMod11>();
    const auto msi1110 = std::make_shared<BcChecksumMSIMod1110>();

    // Check characters as zint printed them (the -b types and --vers options are
    // given), unless the rule is written out above.
    std::vector<ValidCode> codes = {
        {"EAN-8 -b 10", mod10, digits("96385074")},
        {"EAN-8 -b 10", mod10, digits("55123457")},
        {"ITF-14 -b 89", mod10, digits("12345678901231")},
        {"ITF-14 -b 89", mod10, digits("95011015300038")},
        // An even number of data digits: weight 3 falls on the rightmost one.
        {"Code 25 -b 7 --vers=1", mod10, digits("12348")},
        {"Code 25 -b 7 --vers=1", mod10, digits("123457")},
        {"Code 25 -b 7 --vers=1", mod10, digits("98765432105")},
        {"UPC-A -b 34", ean13, digits("036000291452")},
        {"UPC-A -b 34", ean13, digits("725272730706")},
        {"Code 128 rule", mod103, code128(104, {17})},
        {"Code 128 rule", mod103, code128(105, {12, 34, 56})},
        {"Code 128 rule", mod103, code128(103, {33, 37, 44, 44, 47, 0, 95, 101, 102, 7, 64, 64, 3})},
        {"Code 93 -b 25 --vers=1", mod47, code93("TEST93+6")},
        {"Code 93 -b 25 --vers=1", mod47, code93("CODE 93E0")},
        {"Code 93 -b 25 --vers=1", mod47, code93("A1B2C3D4E5F6G7H8I9J0JJ")},
        {"Code 93 -b 25 --vers=1", mod47, code93("XX5")},
        {"Code 39 -b 8 --vers=1", mod43, code39("*CODE39W*")},
        {"Code 39 -b 8 --vers=1", mod43, code39("*HELLO WORLD.*")},
        {"Code 39 -b 8 --vers=1", mod43, code39("*A-1.2 $/+%S*")},
        {"Codabar -b 18 --vers=2", mod16, codabar("A1239B")},
        {"Codabar -b 18 --vers=2", mod16, codabar("C40156$D")},
        {"Codabar -b 18 --vers=2", mod16, codabar("A-$:/.+4B")},
        {"Codabar -b 18 --vers=2", mod16, codabar("B311170132063756B")},
        {"Codabar mod 11 rule", codabar11, codabarMod11('A', "40156", 'B'), kStartAndStopUnread},
        {"Codabar mod 11 rule, second weights", codabar11, codabarMod11('C', "006", 'D'), kStartAndStopUnread},
        {"Code 11 -b 1 --vers=1", code11Checksum, code11("123-455"), kStopUnread},
        {"Code 11 -b 1 --vers=1", code11Checksum, code11("000"), kStopUnread},
        {"Code 11 -b 1 --vers=1", code11Checksum, code11("987654321-"), kStopUnread},
        {"Code 11 -b 1 --vers=1, ten data, C only", code11Checksum, code11("01234567890"), kStopUnread},
        {"Code 11 -b 1, C and K", code11Checksum, code11("012345678903"), kStopUnread},
        {"Code 11 -b 1, C and K", code11Checksum, code11("12345678901-7-"), kStopUnread},
        {"Code 11 -b 1, C and K", code11Checksum, code11("-1-2-3-4-5-655"), kStopUnread},
        {"MSI -b 47 --vers=1", msi10, digits("12344")},
        {"MSI -b 47 --vers=1", msi10, digits("314159260")},
        {"MSI -b 47 --vers=1", msi10, digits("75")},
        {"MSI -b 47 --vers=2", msi1010, digits("123448")},
        {"MSI -b 47 --vers=2", msi1010, digits("805234")},
        {"MSI -b 47 --vers=2", msi1010, digits("3141592604")},
        {"MSI -b 47 --vers=3", msi11, digits("12343")},
        {"MSI -b 47 --vers=3", msi11, digits("80527")},
        {"MSI -b 47 --vers=3", msi11, digits("314159268")},
        {"MSI -b 47 --vers=4", msi1110, digits("123430")},
        {"MSI -b 47 --vers=4", msi1110, digits("805275")},
        {"MSI -b 47 --vers=4", msi1110, digits("3141592687")},
    };
    // The dump yields twelve values, because the thirteenth digit, the leading one, exists only as
    // the parity pattern of the left half.
    for (const auto& code : zintcodes::kEan13)
        codes.push_back({std::string("EAN-13 -b 13 ") + code.digits, ean13, zintdump::ean13Values(code.dump)});
    // Only six values are drawn here; the number system and the check digit are both carried by
    // their parity pattern.
    for (const auto& code : zintcodes::kUpce)
        codes.push_back({std::string("UPC-E -b 37 ") + code.digits, upce, zintdump::upceValues(code.dump)});
    return codes;
}

TEST(Checksum, PassesCodesWithIndependentCheckCharactersAndFailsWhenOneValueChanges) {
    for (const ValidCode& code : validCodes()) {
        // Adds the code's name to failures inside this iteration, which otherwise would show just
        // the index of the value.
        SCOPED_TRACE(code.name);
        EXPECT_TRUE(code.checksum->verify(code.values));
        for (size_t i = 0; i < code.values.size(); ++i) {
            // Skips frame characters the checksum ignores, since the list would rightly still
            // verify after changing them.
            if (!code.reads(i))
                continue;
            // Starts again from the valid list each time, so exactly one value differs and two
            // changes cannot cancel each other out.
            Values changed = code.values;
            // Flipping the lowest bit moves a value by one and keeps EAN/UPC parity.
            changed[i] ^= 1;
            EXPECT_FALSE(code.checksum->verify(changed)) << "value " << i << " changed";
        }
    }
}

// The values of 4006381333931 start at its second digit. Its leading 4 appears only in the parity
// of the first six, where 10, 18 and 11 are the even ones.
TEST(Checksum, ZintSymbolValuesDecodeAsTheDataTheyWereMadeFrom) {
    // Guards the dump reading the other tests rely on.
    EXPECT_EQ(zintdump::ean13Values(zintcodes::kEan13.back().dump),
              (Values{0, 10, 6, 3, 18, 11, 3, 3, 3, 9, 3, 1}));
    for (const auto& code : zintcodes::kUpce) {
        const Values values = zintdump::upceValues(code.dump);
        // The remainder drops the parity set, and i + 1 skips the number system digit at the front
        // of the printed code.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(values[i] % 10, zintcodes::digitAt(code, i + 1)) << code.digits;
    }
}

// One list with its expected verdict; unlike ValidCode it can also describe lists that must be
// refused.
struct Case {
    std::string name;
    std::shared_ptr<const BcIChecksum> checksum;
    Values values;
    bool valid;
};

// Several refused lists have correct arithmetic and fail on form alone. The single Codabar value
// 16 is a multiple of 16, for instance, but too short. Accepted neighbours mark the limits: for
// Code 128 without data the check is 105 % 103 = 2, and for Codabar 16 + 1 + 15 + 16 = 48 is a
// multiple of 16.
TEST(Checksum, RejectsListsOfTheWrongShape) {
    const auto mod103 = std::make_shared<BcChecksumMod103>();
    const auto ean13 = std::make_shared<BcChecksumMod10WithImplicitEAN13Digit>();
    const auto code11Checksum = std::make_shared<BcChecksumCode11>();
    // Its three values 7, 5, 2 are right digit by digit: Luhn gives 5 over 7 and 2 over 75. They
    // are refused because one data digit is too few for two check digits.
    const auto msi1010 = std::make_shared<BcChecksumMSIMod1010>();
    // The same limit applies here: 7 x 2 = 14 leaves 3, so the first check is 8, and Luhn over 78
    // gives 6, yet 7, 8, 6 must fail.
    const auto msi1110 = std::make_shared<BcChecksumMSIMod1110>();
    // The base for the altered EAN-13 rows. Value 21 ends in the same digit as the correct last
    // value 1 but lies outside the range 0 to 19, and a first value of 10 has even parity, which
    // no leading digit uses.
    const Values ean13Valid = {0, 10, 6, 3, 18, 11, 3, 3, 3, 9, 3, 1};
    const std::vector<Case> cases = {
        {"code 128 stop is not 106", mod103, {104, 17, 18, 105}, false},
        {"code 128 start below 103", mod103, {102, 17, 18, 106}, false},
        {"code 128 no data: check is the start", mod103, {105, 2, 106}, true},
        {"code 128 too short", mod103, {104, 106}, false},
        {"code 39 two values", std::make_shared<BcChecksumMod43>(), {43, 43}, false},
        {"code 39 one data value", std::make_shared<BcChecksumMod43>(), {43, 10, 10, 43}, true},
        {"code 39 unframed", std::make_shared<BcChecksumMod43>(), {42, 10, 10, 43}, false},
        {"code 93 three values", std::make_shared<BcChecksumMod47>(), {47, 0, 47}, false},
        {"code 93 no data", std::make_shared<BcChecksumMod47>(), {47, 0, 0, 47}, true},
        {"codabar mod 16", std::make_shared<BcChecksumMod16>(), {16, 1, 15, 16}, true},
        {"codabar mod 16 multiple of 16", std::make_shared<BcChecksumMod16>(), {16, 0, 16}, true},
        {"codabar mod 16 one value", std::make_shared<BcChecksumMod16>(), {16}, false},
        {"codabar mod 11 two values", std::make_shared<BcChecksumCodabarMod11>(), {16, 16}, false},
        {"ean-13 eleven values", ean13, Values(ean13Valid.begin(), ean13Valid.end() - 1), false},
        {"ean-13 thirteen values", ean13, [&] { Values v = ean13Valid; v.push_back(1); return v; }(), false},
        {"ean-13 value 21", ean13, {0, 10, 6, 3, 18, 11, 3, 3, 3, 9, 3, 21}, false},
        {"ean-13 first value even", ean13, {10, 10, 6, 3, 18, 11, 3, 3, 3, 9, 3, 1}, false},
        {"upc-e parity of no pattern", std::make_shared<BcChecksumMod10WithImplicitUPCEDigit>(), {1, 2, 3, 4, 5, 6},
         false},
        {"upc-e five values", std::make_shared<BcChecksumMod10WithImplicitUPCEDigit>(), {11, 12, 13, 4, 5}, false},
        {"mod 10", std::make_shared<BcChecksumMod10>(), {1, 2, 3, 6}, true},
        {"mod 10 value 10", std::make_shared<BcChecksumMod10>(), {1, 10, 3, 6}, false},
        {"mod 10 negative value", std::make_shared<BcChecksumMod10>(), {1, -2, 3, 6}, false},
        {"mod 10 empty", std::make_shared<BcChecksumMod10>(), {}, false},
        {"msi mod 10", std::make_shared<BcChecksumMSIMod10>(), {1, 2, 3, 4, 4}, true},
        {"msi mod 10 one value", std::make_shared<BcChecksumMSIMod10>(), {0}, false},
        {"msi mod 1010 three values", msi1010, {7, 5, 2}, false},
        {"msi mod 1110 three values", msi1110, {7, 8, 6}, false},
        {"code 11 three values", code11Checksum, {11, 0, 11}, false},
        {"none empty", std::make_shared<BcChecksumNone>(), {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.checksum->verify(c.values), c.valid) << c.name;
}

TEST(Checksum, MsiModulo11NeverPassesDataWithRemainderOne) {
    // 3 x 3 + 7 x 2 = 23, remainder 1: the check would have to be 10.
    const BcChecksumMSIMod11 checksum;
    // Tries all ten digits, because none of them can stand for 10. Check 0 matters most: reducing
    // 10 to a single digit would let it pass.
    for (int32_t check = 0; check <= 9; ++check)
        EXPECT_FALSE(checksum.verify(Values{3, 7, check})) << check;
}

TEST(Checksum, Code11TestsKOnlyWhenThereAreTenDataCharacters) {
    // The number of values decides what the last characters mean, since the list itself does not
    // say whether a K is present.
    const BcChecksumCode11 checksum;
    // Nine data characters with a correct C and a K behind them: K is read as C.
    EXPECT_FALSE(checksum.verify(code11("987654321-5")));
    // Ten data characters with C and K: dropping K leaves a valid list with C only.
    Values withK = code11("012345678903");
    // The last element is the stop character, so K is the one before it. What remains is the ten
    // digits 0 to 9 and C = 0, framed by 11.
    withK.erase(withK.end() - 2);
    EXPECT_TRUE(checksum.verify(withK));
}

TEST(Checksum, StaticComputationsGiveTheCheckCharacters) {
    // The computation leaves out the last value, so a complete code can be passed and gives back
    // its own check digit.
    const Values itf = digits("95011015300038");
    EXPECT_EQ(BcChecksumMod10::compute(itf), 8);
    // The final 0 only holds the place of the check digit: 4 x 3 + 3 + 2 x 3 + 1 = 22 needs 8.
    EXPECT_EQ(BcChecksumMod10::compute(digits("12340")), 8);
    // An empty list computes to 0 here although verify refuses it, so this result alone does not
    // show that a list is valid.
    EXPECT_EQ(BcChecksumMod10::compute({}), 0);

    // Entry 7 is 7890123456784, whose check digit is 4.
    const Values ean = zintdump::ean13Values(zintcodes::kEan13[7].dump);
    EXPECT_EQ(BcChecksumMod10WithImplicitEAN13Digit::compute(ean), 4);
    // With one value missing the result is -1, which cannot be mistaken for a check digit.
    EXPECT_EQ(BcChecksumMod10WithImplicitEAN13Digit::compute(Values(ean.begin(), ean.end() - 1)), -1);

    const Values c128 = code128(104, {40, 41, 42});
    // The check is 104 + 40 + 2 x 41 + 3 x 42 = 352, modulo 103 = 43, and sits just before the
    // stop value.
    EXPECT_EQ(BcChecksumMod103::compute(c128), c128[c128.size() - 2]);

    const Values c93 = code93("CODE 93E0");
    // From the end the list holds the stop, K and C. Here C is E (14) and K is 0, and K's sum
    // includes C.
    EXPECT_EQ(BcChecksumMod47::computeC(c93), c93[c93.size() - 3]);
    EXPECT_EQ(BcChecksumMod47::computeK(c93), c93[c93.size() - 2]);
    EXPECT_EQ(BcChecksumMod47::computeC(Values{47, 0, 0, 47}), 0);

    EXPECT_EQ(BcChecksumMSIMod10::compute(digits("80520")), 3);
    // For the two-digit kinds both trailing places are left out and the first check digit is
    // returned: 3 by Luhn over 8052 here, and 7 by modulo 11 in the next line.
    EXPECT_EQ(BcChecksumMSIMod1010::compute(digits("805200")), 3);
    EXPECT_EQ(BcChecksumMSIMod1110::compute(digits("805200")), 7);
    // Called on an object, unlike the calls above. Over 8052 the sum is 2 x 2 + 5 x 3 + 0 x 4 + 8
    // x 5 = 59, remainder 4, check 7.
    EXPECT_EQ(BcChecksumMSIMod11().compute(digits("80520")), 7);
}

} // namespace
