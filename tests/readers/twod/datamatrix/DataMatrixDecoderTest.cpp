/*
 * Checks the Data Matrix reader at three depths: the table of symbol sizes, codeword sequences
 * given straight to the bit stream parser, and module matrices given to the whole decoder. The
 * matrices come from the zint tool, from damage done to its symbols, or from random modules; tests
 * that need zint skip themselves where it is not installed. Two helpers run the parser and the
 * decoder and turn an empty result into nullopt, so text and rejection are compared in the same
 * way. Tests share no state and can run in any order.
 */
#include "readers/twod/datamatrix/BitMatrixParser.h"
#include "readers/twod/datamatrix/DecodedBitStreamParser.h"
#include "readers/twod/datamatrix/Decoder.h"
#include "readers/twod/datamatrix/Version.h"
#include "readers/twod/datamatrix/DataMatrixSymbols.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <vector>

using zxing::ArrayRef;
using zxing::BitMatrix;
using zxing::Ref;
using zxing::datamatrix::BitMatrixParser;
using zxing::datamatrix::DecodedBitStreamParser;
using zxing::datamatrix::Decoder;
using zxing::datamatrix::Version;

namespace {

// An empty result becomes nullopt, so one EXPECT_EQ covers both expected text and an expected
// rejection, and a symbol holding empty text would still differ from a failed one.
std::optional<std::string> decodeSymbol(const BitMatrix& bits, bool debug = false) {
    const Ref<zxing::DecoderResult> result = Decoder().decode(bits, debug);
    if (result.empty())
        return std::nullopt;
    return result->getText()->getText();
}

// Goes past module reading and error correction: the codewords reach the parser exactly as listed,
// so a test can pose sequences that no encoder would write.
std::optional<std::string> parseCodewords(const std::vector<int>& codewords, bool debug = false) {
    ArrayRef<char> bytes(int(codewords.size()));
    // The cast keeps the low eight bits. Where char is signed, 235 is stored as a negative number,
    // so whoever reads these bytes must mask them back to 0..255.
    for (size_t i = 0; i < codewords.size(); ++i)
        bytes[int(i)] = char(codewords[i]);
    const Ref<zxing::DecoderResult> result = DecodedBitStreamParser(debug).decode(bytes);
    if (result.empty())
        return std::nullopt;
    return result->getText()->getText();
}

} // namespace

// The lookup takes rows first, then columns: 8 by 18 is a size, the same sides swapped are not.
TEST(DataMatrixVersion, LooksUpSizesInTableOrientationOnly) {
    ASSERT_NE(Version::getVersionForDimensions(8, 18), nullptr);
    EXPECT_EQ(Version::getVersionForDimensions(8, 18)->getVersionNumber(), 25);
    EXPECT_EQ(Version::getVersionForDimensions(18, 8), nullptr);
    EXPECT_EQ(Version::getVersionForDimensions(11, 11), nullptr);
    EXPECT_EQ(Version::getVersionForDimensions(28, 28), nullptr);
    // This asks about a single side: 18 occurs as the side of some symbol, 28 of none.
    EXPECT_TRUE(Version::isSymbolDimension(18));
    EXPECT_FALSE(Version::isSymbolDimension(28));
}

TEST(DataMatrixVersion, EveryMappingMatrixHoldsItsCodewords) {
    for (const auto* table : {&Version::standardVersions(), &Version::rectangularExtensionVersions()})
        for (const Version& v : *table) {
            // Both tables run through the same checks, so the trace names the version that failed.
            SCOPED_TRACE(v.getVersionNumber());
            // Each data region is stored without its border of one module on every side. The
            // division still gives the right count because the borders add less than one region:
            // 32 rows with regions of 14 give 32 / 14 = 2, and the check below multiplies back, 2
            // * (14 + 2) = 32.
            const int regionsDown = v.getSymbolSizeRows() / v.getDataRegionSizeRows();
            const int regionsAcross = v.getSymbolSizeColumns() / v.getDataRegionSizeColumns();
            EXPECT_EQ(regionsDown * (v.getDataRegionSizeRows() + 2), v.getSymbolSizeRows());
            EXPECT_EQ(regionsAcross * (v.getDataRegionSizeColumns() + 2), v.getSymbolSizeColumns());
            const int modules = regionsDown * v.getDataRegionSizeRows() * regionsAcross * v.getDataRegionSizeColumns();
            // Modules left over once each codeword has its eight. A 10 x 10 symbol has 8 * 8 = 64
            // modules for 8 codewords and leaves none; 12 x 12 has 100 for 12 codewords and leaves
            // 4. Only the even versions up to 8 may leave those four.
            const int spare = modules - 8 * v.getTotalCodewords();
            EXPECT_TRUE(spare == 0 || (spare == 4 && v.getVersionNumber() <= 8 && v.getVersionNumber() % 2 == 0));
        }
}

// Every size zint draws, the rectangular-extension set included, decodes to its input.
TEST(DataMatrixDecoder, DecodesEverySymbolSize) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    // Counts the sizes drawn, keyed by height and width. Without it the test would also pass if
    // several version numbers gave the same symbol; 48 versions must give 48 different keys.
    std::map<std::pair<int, int>, int> seen;
    for (int vers = 1; vers <= 48; ++vers) {
        SCOPED_TRACE(vers);
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--dmre --vers=" + std::to_string(vers) + " -d Hi");
        ASSERT_FALSE(symbol.empty());
        ++seen[{symbol->getHeight(), symbol->getWidth()}];
        EXPECT_EQ(decodeSymbol(*symbol), "Hi");
    }
    EXPECT_EQ(seen.size(), 48u);
}

TEST(DataMatrixDecoder, DecodesFullSymbolsOfEveryBlockLayout) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    // 1558 data codewords in 8 longer and 2 shorter blocks; 1050 in 6 blocks.
    for (const auto& [vers, digits] : std::vector<std::pair<int, int>>{{24, 3116}, {22, 2100}, {17, 736}}) {
        SCOPED_TRACE(vers);
        // ASCII encodation packs two digits into one codeword, so 3116 digits fill 1558 data
        // codewords, 2100 fill 1050 and 736 fill 368, leaving no room for pads.
        std::string data;
        // The i / 10 term shifts the pattern after every ten digits: it starts 0, 7, 4, 1 and the
        // eleventh digit is 1, not 0. Neighbouring runs therefore differ, and misplaced codewords
        // show up in the text.
        for (int i = 0; i < digits; ++i)
            data += char('0' + (i * 7 + i / 10) % 10);
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=" + std::to_string(vers) + " -d " + data);
        EXPECT_EQ(decodeSymbol(*symbol), data);
    }
}

TEST(DataMatrixDecoder, DecodesEveryEncodation) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    // FNC1 reads as the GS character, at the start and again after the batch field, whose length
    // varies; field 01 has a fixed length and needs no separator. GS is added as a char of its own
    // because in a literal the hex escape would take in the digits after it.
    const std::string gs1 = std::string(1, '\x1D') + "0109501101530003" + "10ABC123" + '\x1D' + "17250101";
    // Pairs of zint arguments, quoted for a shell, and the text expected back. The binary case
    // gives its length, 10, because its fifth byte is zero and a plain literal would end there.
    // Only the text is compared, not which encodation zint chose.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-d 'Hello World 2026'", "Hello World 2026"},
        {"-d 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123'", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
        {"-d 'abcdefghijklmnopqrstuvwxyz0123'", "abcdefghijklmnopqrstuvwxyz0123"},
        {"-d 'ABC*DEF>GHI*JKL>MNO*PQR>STU*VWX'", "ABC*DEF>GHI*JKL>MNO*PQR>STU*VWX"},
        {"-d '.A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P'", ".A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P"},
        {"--esc --binary -d '\\xe9\\x01\\xff\\x80\\x00\\x7f\\xc3\\xa9\\xfe\\x10'",
         std::string("\xe9\x01\xff\x80\x00\x7f\xc3\xa9\xfe\x10", 10)},
        {"--gs1 -d '[01]09501101530003[10]ABC123[17]250101'", gs1},
        {"-d 'Mixed abc DEF 123 !!! ~~~ xyz'", "Mixed abc DEF 123 !!! ~~~ xyz"},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments);
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(arguments);
        ASSERT_FALSE(symbol.empty());
        EXPECT_EQ(decodeSymbol(*symbol), expected);
    }
    const Ref<BitMatrix> gs1Symbol = dmtest::zintDataMatrix("--gs1 -d '[01]09501101530003'");
    // With debug on, the leading FNC1 is spelled out instead of giving a GS character.
    EXPECT_EQ(decodeSymbol(*gs1Symbol, true), "{FNC1}0109501101530003");
}

// Structured append and ECI carry codewords of their own that are not data.
TEST(DataMatrixDecoder, ConsumesStructuredAppendAndEciCodewords) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    for (const std::string arguments :
         {"--structapp=1,2 -d AB12", "--structapp=2,2,1001 -d AB12", "--eci=26 -d AB12", "--eci=899 -d AB12"}) {
        SCOPED_TRACE(arguments);
        // If a designator were consumed one codeword short or long, a stray character would appear
        // or "AB12" would lose one. ECI 26 takes one codeword after 241, ECI 899 takes two.
        EXPECT_EQ(decodeSymbol(*dmtest::zintDataMatrix(arguments)), "AB12");
    }
}

// Each piece is labelled with the set its ECI designator named, in one, two and three codewords;
// before the first designator the data is Latin-1.
TEST(DataMatrixDecoder, LabelsEachPieceWithTheSetItsEciNamed) {
    struct Case {
        std::vector<int> codewords;
        // Empty text marks a sequence that must be rejected; its segments are then not looked at.
        std::string text;
        // Half-open ranges of byte offsets into the text, each with the name of its set.
        std::vector<zxing::EncodingSegment> segments;
    };
    // In the third case 66 gives 'A' (66 - 1 = 65). Then 241, 8 names ECI 7, and 235, 55 gives 55
    // - 1 + 128 = 0xB6 under it. Last, 241, 27 names ECI 26 for the final 'A'. Its literal is
    // split so that the hex escape does not swallow that 'A'.
    const Case cases[] = {
        {{234, 66}, "A", {}},
        // Without any designator, bytes beyond ASCII are in the default set.
        {{66, 235, 106}, "A\xE9", {{"ISO8859-1", 0, 2}}},
        {{66, 241, 8, 235, 55, 241, 27, 66}, "A\xB6" "A",
         {{"ISO8859-1", 0, 1}, {"ISO8859_5", 1, 2}, {"UTF8", 2, 3}}},
        // ECI 170 in two codewords (128 + 0, 170 - 127 + 1); ECI 899 (binary, 131 and 11) and
        // 16383 (three codewords) name no set the kit converts: their bytes pass as Latin-1.
        {{241, 128, 44, 66}, "A", {{"ASCII", 0, 1}}},
        {{241, 131, 11, 66}, "A", {{"ISO8859-1", 0, 1}}},
        {{241, 192, 1, 1, 66}, "A", {{"ISO8859-1", 0, 1}}},
        {{241, 0, 66}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.codewords));
        ArrayRef<char> bytes(int(c.codewords.size()));
        for (size_t i = 0; i < c.codewords.size(); ++i)
            bytes[int(i)] = char(c.codewords[i]);
        // Calls the parser directly because parseCodewords keeps only the text, and the segments
        // are needed here.
        const Ref<zxing::DecoderResult> result = DecodedBitStreamParser(false).decode(bytes);
        if (c.text.empty()) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->getText()->getText(), c.text);
        EXPECT_EQ(zxing::encodingSegmentsOf(*result->getText()), c.segments);
    }
}

namespace {

// For each codeword index, one symbol module that belongs to it.
std::map<int, std::pair<int, int>> moduleOfEachCodeword(const BitMatrix& symbol) {
    // Finds the placement by experiment: flip one module, read all codewords again, and whichever
    // codeword changed owns that module. Flips that change no codeword leave no entry. This costs
    // one full read per module, so it suits small symbols.
    const ArrayRef<char> clean = BitMatrixParser(symbol).readCodewords();
    std::map<int, std::pair<int, int>> modules;
    Ref<BitMatrix> work = symbol.clone();
    for (int y = 0; y < symbol.getHeight(); ++y)
        for (int x = 0; x < symbol.getWidth(); ++x) {
            work->flip(x, y);
            const ArrayRef<char> changed = BitMatrixParser(*work).readCodewords();
            // The second flip restores the module, so every trial differs from the symbol in
            // exactly one place.
            work->flip(x, y);
            for (int k = 0; k < clean.size(); ++k)
                if (changed[k] != clean[k])
                    modules.emplace(k, std::make_pair(x, y));
        }
    // emplace keeps the first module found for a codeword, scanning row by row, so the choice is
    // the same on every run.
    return modules;
}

} // namespace

TEST(DataMatrixDecoder, CorrectsUpToHalfTheCheckCodewordsPerBlock) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    struct Case {
        std::string arguments;
        // Codewords are dealt to the blocks in turn, so codeword k belongs to block k % blocks.
        int blocks;
        // Half of a block's check codewords, rounded down: 24 allow 12 wrong codewords, 42 allow
        // 21 and 15 allow 7.
        int correctable;
    };
    for (const Case& c : {Case{"--vers=8 -d DAMAGE", 1, 12}, Case{"--vers=15 -d DAMAGE", 2, 21},
                          Case{"--dmre --vers=31 -d DAMAGE", 1, 7}}) {
        SCOPED_TRACE(c.arguments);
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(c.arguments);
        const auto modules = moduleOfEachCodeword(*symbol);
        Ref<BitMatrix> damaged = symbol->clone();
        std::vector<int> perBlock(size_t(c.blocks), 0);
        // Damage every block as far as it can be corrected, then one codeword more in the last.
        for (const auto& [index, module] : modules) {
            // The map runs in ascending order, so the damage falls on the lowest codewords of each
            // block: 0 to 41 for two blocks of 21. The high ones stay intact for the extra error
            // below.
            int& count = perBlock[size_t(index % c.blocks)];
            if (count == c.correctable)
                continue;
            damaged->flip(module.first, module.second);
            ++count;
        }
        EXPECT_EQ(decodeSymbol(*damaged), "DAMAGE");
        // Starts from the highest index, where the last block is most likely still undamaged.
        for (auto it = modules.rbegin(); it != modules.rend(); ++it)
            if (it->first % c.blocks == c.blocks - 1) {
                const auto [x, y] = it->second;
                damaged->flip(x, y);
                // If the flip brought the codeword back to its original value, it undid earlier
                // damage instead of adding an error, so the search goes on to a lower codeword.
                if (BitMatrixParser(*damaged).readCodewords()[it->first] == BitMatrixParser(*symbol).readCodewords()[it->first])
                    continue;
                break;
            }
        // Past its limit a Reed-Solomon decoder may fail or settle on other data; with this fixed
        // damage it has to report nothing.
        EXPECT_EQ(decodeSymbol(*damaged), std::nullopt);
    }
}

TEST(DataMatrixDecoder, RejectsMatricesOfNoSymbolSize) {
    EXPECT_EQ(decodeSymbol(BitMatrix(18, 8)), std::nullopt);
    EXPECT_EQ(decodeSymbol(BitMatrix(11, 11)), std::nullopt);
    EXPECT_EQ(decodeSymbol(BitMatrix(28, 28)), std::nullopt);
}

TEST(DataMatrixBitStream, DecodesCodewordSequences) {
    // Split after the escape, since "\x1e" directly followed by "05" would be read as one longer
    // hex escape.
    const std::string header = std::string("[)>\x1e") + "05\x1d";
    // ASCII codewords: 66 is 'A', 142 is the pair 142 - 130 = 12, and 235 adds 128 to the next
    // character, even across a digit pair. The pads at positions 3 and 4 are 129 plus (149 *
    // position) % 253 + 1, less 254 when above it: 129 + 195 - 254 = 70 and 129 + 91 = 220. C40
    // packs 1600a + 40b + c + 1: 89, 233 is 23017, hence 14, 15, 16, "ABC".
    const std::vector<std::pair<std::vector<int>, std::optional<std::string>>> cases = {
        {{66, 67, 68}, "ABC"},
        {{142}, "12"},
        {{131}, "01"},
        {{235, 66}, "\xc1"},
        {{235, 142, 66}, "12\xc1"},
        {{232, 66}, "\x1d" "A"},
        {{236, 66}, header + "A\x1e\x04"},
        {{236, 237, 66}, header + "[)>\x1e" "06\x1d" "A\x1e\x04\x1e\x04"},
        // After the first pad only pads, scrambled by their position or plain.
        {{66, 129, 70, 220}, "A"},
        {{66, 129, 129, 220}, "A"},
        {{66, 129, 66, 67}, std::nullopt},
        {{66, 254}, "A"},
        {{66, 254, 66}, std::nullopt},
        {{0}, std::nullopt},
        {{242}, std::nullopt},
        {{255}, std::nullopt},
        {{230, 89, 233}, "ABC"},
        // C40 shift 2 (value 1), then 28: an undefined shift-2 value.
        {{230, (1 * 1600 + 28 * 40 + 3 + 1) / 256, (1 * 1600 + 28 * 40 + 3 + 1) % 256}, std::nullopt},
        // X12: values 0, 1, 2 give CR, '*', '>'.
        {{238, (0 * 1600 + 1 * 40 + 2 + 1) / 256, (0 * 1600 + 1 * 40 + 2 + 1) % 256}, "\r*>"},
        // Two zero codewords pack no valid triple: rejected, never read before a set.
        {{238, 0, 0, 66}, std::nullopt},
        {{230, 1, 0, 0, 0, 66}, std::nullopt},
        {{239, 1, 0, 0, 0, 66}, std::nullopt},
        // Structured append and ECI codewords carry no text.
        {{233, 0x12, 1, 1, 66}, "A"},
        {{241, 27, 66}, "A"},
        {{241, 130, 10, 66}, "A"},
        {{233, 0x12}, std::nullopt},
        {{241}, std::nullopt},
    };
    for (const auto& [codewords, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(codewords));
        EXPECT_EQ(parseCodewords(codewords), expected);
    }
    // Debug spells out codewords that otherwise give a GS character (232) or nothing at all (234).
    EXPECT_EQ(parseCodewords({232, 66}, true), "{FNC1}A");
    EXPECT_EQ(parseCodewords({234, 66}, true), "{R-P}A");
    EXPECT_EQ(parseCodewords({234, 66}), "A");
}

TEST(DataMatrixBitStream, TextShiftThreeAndEdifactUnlatch) {
    // Text values (2, 0, 2) and (31, 4, 3): shift 3 and '`', shift 3 and DEL, '0', ' '.
    const int first = 2 * 1600 + 0 * 40 + 2 + 1;
    // The second shift 3 is the last value of the first triple and acts on the first value of this
    // one, so the shift must survive from one codeword pair to the next.
    const int second = 31 * 1600 + 4 * 40 + 3 + 1;
    EXPECT_EQ(parseCodewords({239, first / 256, first % 256, second / 256, second % 256}), "`\x7f" "0 ");
    // EDIFACT "AB" then the unlatch in the middle of the third byte; what follows is ASCII.
    // 6-bit values 1, 2, 31, then the rest of the byte is dropped: 000001 000010 011111 (+6 bits).
    const int packed = (1 << 18) | (2 << 12) | (31 << 6);
    // The three bytes are 0x04, 0x27 and 0xC0. The unlatch value spans the last two, and reading
    // resumes at the next whole byte, so 66 and 67 give the second "AB".
    EXPECT_EQ(parseCodewords({240, packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF, 66, 67}), "ABAB");
}

// Random codewords (mostly behind a latch to each encodation) and random modules give a result or none, never a fault.
TEST(DataMatrixDecoder, RandomCodewordsAndModulesNeverFault) {
    const int latches[] = {230, 231, 238, 239, 240, 241, 233};
    // A fixed seed makes every run try the same input, so a failure can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::vector<int> codewords(1 + random() % 24);
        for (int& codeword : codewords)
            codeword = int(random() % 256);
        // Three rounds in four start with one of the listed codewords, since a random first
        // codeword would seldom reach those branches.
        if (round % 4 != 0)
            codewords[0] = latches[random() % std::size(latches)];
        // The result is dropped on purpose: any text or a rejection will do, and only a crash or
        // an escaping exception fails the test.
        parseCodewords(codewords, round % 2 == 0);
    }
    // Random modules in every symbol size, both ways round.
    for (const auto* table : {&Version::standardVersions(), &Version::rectangularExtensionVersions()})
        for (const Version& v : *table)
            for (const bool turned : {false, true}) {
                // Turning swaps the sides, so rectangular symbols also arrive in shapes the size
                // table does not hold.
                const int width = turned ? v.getSymbolSizeRows() : v.getSymbolSizeColumns();
                const int height = turned ? v.getSymbolSizeColumns() : v.getSymbolSizeRows();
                BitMatrix modules(width, height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (random() & 1)
                            modules.set(x, y);
                decodeSymbol(modules);
            }
}

TEST(DataMatrixBitStream, Base256TakesTheRestWhenLengthIsZero) {
    // Length 0 at position 2, then the randomised bytes 'x', 'y'.
    auto randomise = [](int value, int position) { return (value + (149 * position) % 255 + 1) % 256; };
    ArrayRef<char> bytes(4);
    // Positions count from 1 with the latch, so the length is at 2. The codewords become 231, 0 +
    // 44 = 44, (120 + 193) % 256 = 57 and 121 + 87 = 208.
    const int codewords[4] = {231, randomise(0, 2), randomise('x', 3), randomise('y', 4)};
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(codewords[i]);
    const Ref<zxing::DecoderResult> result = DecodedBitStreamParser(false).decode(bytes);
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result->getText()->getText(), "xy");
    // The bytes are reported as a segment of their own besides the text; the assertion guards the
    // index below.
    ASSERT_EQ(result->getByteSegments().size(), 1);
    EXPECT_EQ(std::string(result->getByteSegments()[0]->values().begin(), result->getByteSegments()[0]->values().end()),
              "xy");
    // A length beyond the remaining bytes fails.
    bytes[1] = char(randomise(5, 2));
    // The length now says 5 while two bytes follow: the whole result is refused, not cut short.
    EXPECT_TRUE(DecodedBitStreamParser(false).decode(bytes).empty());
}
