#include "readers/twod/maxicode/DecodedBitStreamParser.h"
#include "readers/twod/maxicode/Decoder.h"
#include "readers/twod/qrcode/EncodedText.h"
#include "tests/readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zxing::ArrayRef;
using zxing::maxicode::Decoder;
namespace Parser = zxing::maxicode::DecodedBitStreamParser;

constexpr int columns = 30;

zxing::Ref<zxing::DecoderResult> decodeZint(const std::string& arguments) {
    return Decoder().decode(twodtest::zintMatrix("-b 57 " + arguments, columns));
}

// A secondary message of codewords, padded (codeword 33 in set A) to the mode-4 size.
ArrayRef<char> mode4Data(const std::vector<int>& message) {
    ArrayRef<char> data(94);
    data[0] = 4;
    for (int i = 1; i < 94; ++i)
        data[i] = char(size_t(i - 1) < message.size() ? message[size_t(i - 1)] : 33);
    return data;
}

std::string textOf(const zxing::Ref<zxing::DecoderResult>& result) {
    return result.empty() ? "<null>" : result->getText()->getText();
}

class MaxiCodeZintTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
    }
};

TEST_F(MaxiCodeZintTest, DecodesEveryModeToTheEncodedText) {
    const std::string gs = "\x1D";
    struct Case {
        std::string arguments;
        std::string text;
        std::string mode;
    };
    const std::vector<Case> cases = {
        {"--mode=4 -d 'Hello, World! 12345 {~}'", "Hello, World! 12345 {~}", "4"},
        {"--mode=5 -d 'ENHANCED error correction'", "ENHANCED error correction", "5"},
        {"--mode=6 -d 'READER PROGRAMMING'", "", "6"},
        // Shifts into sets C, D and E, and latches back and forth.
        {"--mode=4 --binary --esc -d 'caf\\xE9 \\xC0\\xC1\\xC2 \\x01\\x02 ABCdef'", "caf\xE9 \xC0\xC1\xC2 \x01\x02 ABCdef", "4"},
        // A long run of digits goes through numeric shifts.
        {"--mode=4 -d 'A123456789012345678B'", "A123456789012345678B", "4"},
        {"--mode=2 --primary=152382802840001 -d 'Parcel 7'",
         "152382802" + gs + "840" + gs + "001" + gs + "Parcel 7", "2"},
        {"--mode=2 --primary=00123840001 -d 'x'", "00123" + gs + "840" + gs + "001" + gs + "x", "2"},
        {"--mode=3 --primary=B1050056999 -d 'x'", "B1050 " + gs + "056" + gs + "999" + gs + "x", "3"},
        // A carrier message header takes the postcode, country and class after its year.
        {"--mode=2 --primary=123456789840001 --esc -d '[)>\\R01\\G96XYZ'",
         "[)>\x1E" "01\x1D" "96123456789" + gs + "840" + gs + "001" + gs + "XYZ", "2"},
        {"--mode=4 --eci=3 -d 'ECI'", "ECI", "4"},
        // A symbol of a sequence: its position and the count are no data.
        {"--mode=4 --structapp=2,3 -d 'PART TWO'", "PART TWO", "4"},
        {"--mode=2 --structapp=1,2 --primary=152382802840001 -d 'ABC'",
         "152382802" + gs + "840" + gs + "001" + gs + "ABC", "2"},
    };
    for (const Case& c : cases) {
        const auto result = decodeZint(c.arguments);
        ASSERT_FALSE(result.empty()) << c.arguments;
        EXPECT_EQ(result->getText()->getText(), c.text) << c.arguments;
        EXPECT_EQ(result->getECLevel(), c.mode) << c.arguments;
    }
}

TEST_F(MaxiCodeZintTest, CorrectsDamagedModulesAndRefusesTooMany) {
    const auto bits = twodtest::zintMatrix("-b 57 --mode=4 -d 'DAMAGE TOLERANT'", columns);
    // A few modules in the primary message and in both halves of the secondary one.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{8, 12}, {0, 0}, {2, 0}, {10, 27}, {29, 4}})
        bits->flip(x, y);
    EXPECT_EQ(textOf(Decoder().decode(bits)), "DAMAGE TOLERANT");

    // Wiping the primary message leaves no mode to trust.
    const auto wiped = twodtest::zintMatrix("-b 57 --mode=4 -d 'DAMAGE TOLERANT'", columns);
    for (int y = 9; y < 24; ++y)
        for (int x = 6; x < 22; ++x)
            wiped->flip(x, y);
    EXPECT_TRUE(Decoder().decode(wiped).empty());
}

TEST(MaxiCodeMessageTest, DecodesCodeSetFunctions) {
    struct Case {
        const char* name;
        std::vector<int> codewords;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"pads inside stay, trailing pads vanish", {1, 33, 2, 33, 33}, "A B"},
        {"shift B covers one codeword", {1, 59, 1, 1}, "AaA"},
        {"lock after shift C stays in C", {1, 60, 60, 0, 1, 58, 1}, "A\xC0\xC1" "A"},
        {"latch B then two-shift A", {63, 1, 56, 1, 2, 3}, "aABc"},
        {"numeric shift of 42", {31, 0, 0, 0, 0, 42}, "000000042"},
        {"a pad and a sequence codeword open a symbol of a sequence", {33, (1 << 3) | 2, 1}, "A"},
        {"a pad alone is no sequence", {33, (3 << 3) | 2, 1}, " ZA"},
    };
    for (const Case& c : cases) {
        const auto message = Parser::decodeMessage(mode4Data(c.codewords), 1, 93);
        ASSERT_TRUE(message) << c.name;
        EXPECT_EQ(message->text, c.text) << c.name;
    }
}

// ECI designators of one and two codewords switch the character set of the bytes after them.
TEST(MaxiCodeMessageTest, LabelsEachPieceWithTheSetItsEciNamed) {
    // Prefix bits 10: four bits of the first codeword, six of the second: 5 * 64 + 7 = 327, no set
    // the kit knows, passes as Latin-1.
    const auto message = Parser::decodeMessage(mode4Data({1, 27, 7, 1, 27, 0x20 | 0x5, 7, 2}), 1, 93);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "AAB");
    ASSERT_EQ(message->charsetChanges.size(), 2u);
    EXPECT_EQ(message->charsetChanges[0].start, 1u);
    EXPECT_EQ(message->charsetChanges[0].charset, "ISO8859_5");
    EXPECT_EQ(message->charsetChanges[1].start, 2u);
    EXPECT_EQ(message->charsetChanges[1].charset, "ISO8859-1");
}

TEST_F(MaxiCodeZintTest, MixedEciPiecesAreLabelledWithTheirSets) {
    const auto result = decodeZint("--mode=4 --eci=3 --seg1=7,'Ж' --seg2=26,'€' -d 'é'");
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result->getText()->getText(), "\xE9\xB6\xE2\x82\xAC");
    const std::vector<zxing::EncodingSegment> expected = {
        {"ISO8859_1", 0, 1}, {"ISO8859_5", 1, 2}, {"UTF8", 2, 5}};
    EXPECT_EQ(zxing::encodingSegmentsOf(*result->getText()), expected);
}

TEST(MaxiCodeMessageTest, RefusesNumericShiftAboveNineDigits) {
    // Five six-bit codewords hold up to 2^30 - 1; the ten-digit values are misreads.
    const long long value = 1000000000;
    std::vector<int> message = {31};
    for (int shift = 24; shift >= 0; shift -= 6)
        message.push_back(int((value >> shift) & 0x3F));
    EXPECT_FALSE(Parser::decodeMessage(mode4Data(message), 1, 93));
    EXPECT_TRUE(Parser::decode(mode4Data(message), 4).empty());
}

TEST(MaxiCodeMessageTest, EciAndNumericShiftAtTheEndStayInBounds) {
    // The sequences start on the last codewords of the span; the codewords after it
    // belong to nobody and must not be read.
    for (const std::vector<int>& tail : {std::vector<int>{27}, {27, 0x30}, {31, 1, 2}}) {
        ArrayRef<char> data(10);
        for (int i = 0; i < 10; ++i)
            data[i] = 1;
        for (size_t k = 0; k < tail.size(); ++k)
            data[int(10 - tail.size() + k)] = char(tail[k]);
        EXPECT_FALSE(Parser::decodeMessage(data, 1, 9));
        EXPECT_FALSE(Parser::decodeMessage(data, 1, 400));
    }
}

TEST(MaxiCodeMessageTest, CarrierHeaderWithoutYearIsRefused) {
    // "[)>" RS "01" GS then nothing: no place to put the carrier fields.
    ArrayRef<char> data(94);
    for (int i = 0; i < 94; ++i)
        data[i] = 33;
    data[0] = 2;
    // '[' and '>' are in set B, reached by a one-codeword shift.
    const std::vector<int> codewords = {59, 42, 41, 59, 40, 30, 48, 49, 29};
    for (size_t k = 0; k < codewords.size(); ++k)
        data[int(10 + k)] = char(codewords[k]);
    EXPECT_EQ(Parser::decodeMessage(data, 10, 84)->text, "[)>\x1E" "01\x1D");
    EXPECT_TRUE(Parser::decode(data, 2).empty());
}

TEST(MaxiCodeMessageTest, CarrierFields) {
    ArrayRef<char> data(94);
    for (int i = 10; i < 94; ++i)
        data[i] = 33;
    // Postcode length 5, number 123, country 840, class 1 in mode 2.
    const auto setBits = [&data](std::initializer_list<int> numbers, int value) {
        int shift = int(numbers.size()) - 1;
        for (const int n : numbers) {
            if ((value >> shift--) & 1)
                data[(n - 1) / 6] = char(data[(n - 1) / 6] | (1 << (5 - (n - 1) % 6)));
        }
    };
    setBits({39, 40, 41, 42, 31, 32}, 5);
    setBits({33, 34, 35, 36, 25, 26, 27, 28, 29, 30, 19, 20, 21, 22, 23,
             24, 13, 14, 15, 16, 17, 18, 7,  8,  9,  10, 11, 12, 1,  2}, 123);
    setBits({53, 54, 43, 44, 45, 46, 47, 48, 37, 38}, 840);
    setBits({55, 56, 57, 58, 59, 60, 49, 50, 51, 52}, 1);
    data[0] = char(data[0] | 2);
    EXPECT_EQ(textOf(Parser::decode(data, 2)), "00123\x1D" "840\x1D" "001\x1D");
}

} // namespace
