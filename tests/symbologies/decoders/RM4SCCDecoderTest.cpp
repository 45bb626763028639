/*
 * Checks the decoding of four-state postal codes in two forms: RM4SCC, with start and stop bars
 * and a check character, and KIX, with neither. Dumps of drawn symbols become one integer per
 * character in barCodes(), and decode() hands these to a fresh decoder; the checksum flag decides
 * which symbology the barcode reports. A refused symbol shows up as a null barcode while run()
 * still returns true. The last two tests look at the character table and at the rule that judges
 * KIX texts.
 */
#include "symbologies/decoders/BcSymbologyDecoderRM4SCC.h"
#include "symbologies/tables/FourStateCharacterTable.h"

#include "engine/BcIBarcode.h"
#include "symbologies/ZintDump.h"
#include "symbologies/decoders/ZintFourStateCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The bar codes of the characters of a dump: bit 2k for an ascender and 2k + 1 for a
// descender of bar k in each group of four bars.
std::vector<int32_t> barCodes(const zintcodes::FourStateCode& code, bool startAndStopBars) {
    const std::vector<bool> top = zintdump::modules(code.rows[0]);
    const std::vector<bool> tracker = zintdump::modules(code.rows[1]);
    const std::vector<bool> bottom = zintdump::modules(code.rows[2]);
    std::vector<std::pair<bool, bool>> bars;
    // A dark module in the tracker row marks a bar. The outer rows may be shorter than the tracker
    // row; past their end a bar has no ascender or descender.
    for (size_t i = 0; i < tracker.size(); ++i)
        if (tracker[i])
            bars.emplace_back(i < top.size() && top[i], i < bottom.size() && bottom[i]);
    // Start and stop bar carry no data; left in, they would shift the groups of four by one bar.
    if (startAndStopBars)
        bars = {bars.begin() + 1, bars.end() - 1};
    std::vector<int32_t> codes;
    for (size_t i = 0; i + 4 <= bars.size(); i += 4) {
        int32_t value = 0;
        // Example: two trackers followed by two full bars set bits 4 to 7 and give 0xF0, the code
        // of '0'.
        for (int k = 0; k < 4; ++k)
            value |= (bars[i + k].first ? 1 << (2 * k) : 0) | (bars[i + k].second ? 1 << (2 * k + 1) : 0);
        codes.push_back(value);
    }
    return codes;
}

std::shared_ptr<BcIBarcode> decode(std::vector<int32_t> values, bool verifyChecksum) {
    BcSymbologyDecoderRM4SCC decoder;
    decoder.setVerifyChecksum(verifyChecksum);
    decoder.setSymbolValues(std::move(values));
    EXPECT_TRUE(decoder.run());
    return decoder.barcode();
}

TEST(RM4SCCDecoder, DecodesCodesOfAnEncoder) {
    for (const auto& code : zintcodes::kRm4scc) {
        const auto barcode = decode(barCodes(code, true), true);
        ASSERT_TRUE(barcode) << code.text;
        EXPECT_EQ(barcode->data(), code.text);
        EXPECT_EQ(barcode->symbology(), BcSymbology::rm4scc);
        const std::string text = code.text;
        EXPECT_EQ(barcode->symbolValues(), std::vector<int32_t>(text.begin(), text.end()));
    }
    for (const auto& code : zintcodes::kKix) {
        const auto barcode = decode(barCodes(code, false), false);
        ASSERT_TRUE(barcode) << code.text;
        EXPECT_EQ(barcode->data(), code.text);
        EXPECT_EQ(barcode->symbology(), BcSymbology::kix);
    }
}

TEST(RM4SCCDecoder, ChecksTheCheckCharacterOnlyForRM4SCC) {
    std::vector<int32_t> values = barCodes(zintcodes::kRm4scc[0], true);  // SN34RD1AK
    values.back() = 0xF0;  // '0' in place of 'K'
    EXPECT_FALSE(decode(values, true));
    // The same values pass as KIX because no check character is verified then, and the last
    // character stays in the text as data.
    const auto kix = decode(values, false);
    ASSERT_TRUE(kix);
    EXPECT_EQ(kix->data(), "SN34RD1A0");
    EXPECT_EQ(kix->symbology(), BcSymbology::kix);
}

TEST(RM4SCCDecoder, RejectsBarCodesThatAreNoCharacter) {
    std::vector<int32_t> values = barCodes(zintcodes::kKix[0], false);
    values[2] = 0xFF;  // four full bars
    EXPECT_FALSE(decode(values, false));
    values[2] = 0x1F0;  // low 8 bits name '0'
    EXPECT_TRUE(decode(values, false));
    values[2] = -1;
    EXPECT_FALSE(decode(values, false));
    EXPECT_FALSE(decode({}, false));
    EXPECT_FALSE(decode({}, true));
}

TEST(FourStateCharacterTable, HoldsEveryRowAndColumnOnce) {
    std::set<int> cells;
    std::set<uint8_t> codes;
    for (const auto& c : fourStateCharacterTable) {
        // The key is unique as long as bottomWeight is below 10.
        cells.insert(c.topWeight * 10 + c.bottomWeight);
        codes.insert(c.bars);
        // Weights 1 to 5 are their own check index; 6 wraps to 0.
        EXPECT_EQ(c.topCheckIndex, c.topWeight % 6);
        EXPECT_EQ(c.bottomCheckIndex, c.bottomWeight % 6);
        // Compares addresses: the lookup must return the table's own entry, not an equal copy.
        EXPECT_EQ(findFourStateCharacter(c.bars), &c);
    }
    EXPECT_EQ(cells.size(), 36u);
    EXPECT_EQ(codes.size(), 36u);
}

TEST(RM4SCCDecoder, JudgesKixTexts) {
    // Several cases mark limits: after 1234AB the digits 12345 pass and 123456 fail; after a
    // number the letters ABCDEF pass and ABCDEFG fail; after 3S ten letters pass, four or fourteen
    // fail.
    const struct {
        const char* text;
        bool plausible;
    } cases[] = {
        {"1234AB1", true},         {"1234AB123456", false}, {"1234A51", false},      {"3SABCDEFGHIJ", true},
        {"3SABCD", false},         {"2500GG30250", true},   {"NL1234AB12345", true}, {"N11234AB1", false},
        {"1234AB12345ABCDEF", true}, {"1234AB1ABCDEFG", false}, {"123", false},
        {"3SABCDEFGHIJKLMN", false}, {"1234AB123456789012345678", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BcSymbologyDecoderRM4SCC::isPlausibleText(c.text), c.plausible) << c.text;
}

} // namespace
