#include "readers/multiline/BcPdf417BitStreamParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The data codewords behind their length descriptor, with two zero error-correction codewords.
std::optional<BcPdf417Data> parse(std::vector<int32_t> data) {
    std::vector<int32_t> codewords{static_cast<int32_t>(data.size() + 1)};
    codewords.insert(codewords.end(), data.begin(), data.end());
    codewords.insert(codewords.end(), {0, 0});
    return BcPdf417BitStreamParser::decode(codewords);
}

struct TextCase {
    const char* name;
    std::vector<int32_t> data;
    std::string text;
};

TEST(Pdf417BitStreamParser, DecodesEachCompactionMode) {
    const TextCase cases[] = {
        {"alpha after latch", {900, 1}, "AB"},
        {"text without latch", {1, 900}, "AB"},
        {"lower, mixed and punctuation", {27 * 30 + 0, 28 * 30 + 1, 25 * 30 + 0, 29 * 30 + 0}, "a1;A"},
        {"punctuation shift returns", {29 * 30 + 15, 0}, "\nAA"},
        {"alpha shift inside lower", {27 * 30 + 1, 27 * 30 + 2, 2 * 30 + 26}, "bCc "},
        {"byte shift keeps sub-mode", {28 * 30 + 1, 913, 0xE9, 2 * 30 + 29}, "1\xE9" "2"},
        {"numeric", {902, 1, 624}, "524"},
        {"gs before numeric", {905, 1, 624, 900, 1}, "\x1D" "524AB"},
        {"byte 901 with single tail", {901, 'a', 'b'}, "ab"},
        {"macro 05 envelope", {916, 1, 624}, "[)>\x1E" "05\x1D" "524\x1E\x04"},
    };
    for (const TextCase& c : cases) {
        const std::optional<BcPdf417Data> data = parse(c.data);
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(data->text.text, c.text) << c.name;
    }
}

TEST(Pdf417BitStreamParser, KeepsByteGroupsOfSixAndEveryLeftoverCodeword) {
    // "ABCDEF" is five base-900 codewords; two more follow after latch 924.
    const std::vector<int32_t> group{109, 326, 368, 127, 330};
    std::vector<int32_t> data{924};
    data.insert(data.end(), group.begin(), group.end());
    data.insert(data.end(), {'x', 'y'});
    const std::optional<BcPdf417Data> decoded = parse(data);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->text.text.size(), 8U);
    EXPECT_EQ(decoded->text.text.substr(6), "xy");

    data.front() = 901;
    const std::optional<BcPdf417Data> latch901 = parse(data);
    ASSERT_TRUE(latch901);
    EXPECT_EQ(latch901->text.text, decoded->text.text);
}

TEST(Pdf417BitStreamParser, TagsBytesWithTheCharacterSetInForce) {
    const std::optional<BcPdf417Data> utf8 = parse({927, 26, 901, 0xC3, 0xA9});
    ASSERT_TRUE(utf8);
    ASSERT_EQ(utf8->text.encodings.size(), 1U);
    EXPECT_EQ(utf8->text.encodings[0].charset, "UTF8");

    // A byte shifted into text, inside text compaction or on its own, is in that set too.
    for (const std::vector<int32_t>& codewords :
         {std::vector<int32_t>{927, 7, 900, 1 * 30 + 1, 913, 0xB6}, {927, 7, 913, 0xB6}}) {
        const std::optional<BcPdf417Data> shifted = parse(codewords);
        ASSERT_TRUE(shifted);
        ASSERT_EQ(shifted->text.encodings.size(), 1U + (codewords.size() > 4 ? 1U : 0U));
        EXPECT_EQ(shifted->text.encodings.back().charset, "ISO8859_5");
        EXPECT_EQ(shifted->text.text.back(), '\xB6');
    }

    const std::optional<BcPdf417Data> linked = parse({920, 1, 901, 'a'});
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->metadata.linkageFlag);
    ASSERT_EQ(linked->text.encodings.size(), 1U);  // text and bytes both ASCII
    EXPECT_EQ(linked->text.encodings[0].end, 3U);
}

TEST(Pdf417BitStreamParser, ReadsTheMacroControlBlock) {
    // Segment 1 x 900 + 105 = "1005", file id "AB", one optional field, terminator, one skipped codeword.
    const std::optional<BcPdf417Data> data = parse({900, 1, 928, 1, 105, 1, 923, 7, 8, 922, 0, 900, 2});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->metadata.segmentIndex, 5);
    EXPECT_EQ(data->metadata.fileId, "AB");
    EXPECT_EQ(data->metadata.optionalData, (std::vector<int32_t>{7, 8}));
    EXPECT_TRUE(data->metadata.lastSegment);
    EXPECT_EQ(data->text.text, "ABAC");
}

TEST(Pdf417BitStreamParser, RefusesWhatItCannotDecode) {
    const std::vector<std::vector<int32_t>> cases{
        {902, 0, 5},       // digits not led by "1"
        {927, 19, 1},      // ECI without an entry
        {1, 922, 0},       // macro terminator outside a control block
        {928, 1},          // control block without a segment index
        {926, 0, 0},       // no character at all
    };
    for (const std::vector<int32_t>& data : cases)
        EXPECT_FALSE(parse(data)) << data.front();
    EXPECT_FALSE(BcPdf417BitStreamParser::decode(std::vector<int32_t>{2, 1, 0}));
    EXPECT_FALSE(BcPdf417BitStreamParser::decode(std::vector<int32_t>{40, 1, 0}));
}

// Random codewords, often behind a mode latch or macro codeword, give a result or none, never a fault.
TEST(Pdf417BitStreamParser, RandomCodewordsNeverFault) {
    const int32_t modeCodewords[] = {900, 901, 902, 913, 924, 925, 926, 927, 928, 922, 923};
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::vector<int32_t> data(1 + random() % 30);
        for (int32_t& codeword : data)
            codeword = round % 3 == 0 ? static_cast<int32_t>(random() % 929)
                                      : modeCodewords[random() % std::size(modeCodewords)];
        for (size_t i = 0; i < data.size(); i += 2)
            data[i] = static_cast<int32_t>(random() % 929);
        parse(data);
        // A length descriptor of any value too.
        BcPdf417BitStreamParser::decode(data);
    }
}

} // namespace
