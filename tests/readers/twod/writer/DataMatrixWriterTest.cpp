#include "readers/twod/datamatrix/writer/DataMatrixErrorCorrection.h"
#include "readers/twod/datamatrix/writer/DataMatrixHighLevelEncoder.h"
#include "readers/twod/datamatrix/writer/DataMatrixPlacement.h"
#include "readers/twod/datamatrix/writer/DataMatrixWriter.h"
#include "readers/twod/ReedSolomon.h"
#include "readers/twod/datamatrix/Decoder.h"
#include "tests/readers/twod/ZintDump.h"
#include "tests/readers/twod/writer/WrittenSymbolFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace zxing::datamatrix {
namespace {

using Codewords = std::vector<uint8_t>;

// Latin-1 bytes as code points.
std::wstring wide(const std::string& text) {
    std::wstring result;
    for (char c : text)
        result += wchar_t(uint8_t(c));
    return result;
}

Codewords withErrorCorrection(const std::wstring& text) {
    Codewords codewords = encodeDataMatrixCodewords(text);
    bool failed = false;
    appendDataMatrixErrorCorrection(codewords, *findDataMatrixSymbolSize(int(codewords.size())), failed);
    EXPECT_FALSE(failed);
    return codewords;
}

TEST(DataMatrixErrorCorrection, GeneratorPolynomialsMatchThePublishedOnes) {
    const auto& polynomials = dataMatrixGeneratorPolynomials();
    ASSERT_EQ(polynomials.size(), 16u);
    EXPECT_EQ(polynomials[0], (Codewords{228, 48, 15, 111, 62}));
    EXPECT_EQ(polynomials[1], (Codewords{23, 68, 144, 134, 240, 92, 254}));
    EXPECT_EQ(polynomials[2], (Codewords{28, 24, 185, 166, 223, 248, 116, 255, 110, 61}));
    EXPECT_EQ(polynomials.back().size(), 68u);
}

TEST(DataMatrixErrorCorrection, OneLetterGivesTheKnownSymbolCodewords) {
    EXPECT_EQ(withErrorCorrection(L"A"), (Codewords{66, 129, 70, 138, 234, 82, 82, 95}));
}

TEST(DataMatrixErrorCorrection, RefusesAWrongDataCountOrAnUnknownErrorCount) {
    Codewords codewords{1, 2};
    bool failed = false;
    appendDataMatrixErrorCorrection(codewords, *findDataMatrixSymbolSize(3), failed);
    EXPECT_TRUE(failed);
    Codewords block(100, 0);
    EXPECT_FALSE(computeDataMatrixEccBlock(block, 0, 10, 10, 69, 1));
}

TEST(DataMatrixErrorCorrection, LargestSymbolInterleavesTenBlocksOfTwoLengths) {
    const DataMatrixSymbolSize& largest = *findDataMatrixSymbolSize(1558);
    Codewords codewords(1558);
    for (size_t i = 0; i < codewords.size(); ++i)
        codewords[i] = uint8_t(i * 7);
    Codewords withEcc = codewords;
    bool failed = false;
    appendDataMatrixErrorCorrection(withEcc, largest, failed);
    ASSERT_FALSE(failed);
    ASSERT_EQ(withEcc.size(), 1558u + 620u);
    // Every interleaved block is a codeword: it vanishes at 2^1 .. 2^62.
    for (int b = 0; b < 10; ++b) {
        GfPolynomial block; // ascending powers: the last codeword is the constant term
        for (size_t i = size_t(b); i < 1558; i += 10)
            block.insert(block.begin(), withEcc[i]);
        for (size_t i = size_t(1558 + (b + 2) % 10); i < withEcc.size(); i += 10)
            block.insert(block.begin(), withEcc[i]);
        ASSERT_EQ(block.size(), b < 8 ? 156u + 62u : 155u + 62u);
        for (int j = 1; j <= 62; ++j)
            EXPECT_EQ(gfPolyEvaluate<GaloisField256x12D>(block, GaloisField256x12D::alphaPower(j)), 0u) << b << ' ' << j;
    }
    // Block 9 on its own: 155 data codewords at 9, 19, ..., its error codeword k at 1558 + 1 + 10k, where
    // the round robin that ended the data with block 7 reaches it.
    Codewords block;
    for (int i = 0; i < 155; ++i)
        block.push_back(codewords[size_t(9 + 10 * i)]);
    block.resize(155 + 62);
    ASSERT_TRUE(computeDataMatrixEccBlock(block, 0, 155, 155, 62, 1));
    for (int k = 0; k < 62; ++k)
        EXPECT_EQ(withEcc[size_t(1558 + 1 + 10 * k)], block[size_t(155 + k)]) << k;
}

TEST(DataMatrixSymbolSize, LookupFollowsShapeAndLimits) {
    struct Case {
        int count;
        DataMatrixShape shape;
        DataMatrixSizeLimits limits;
        int width; // 0: none found
        int height;
    };
    const Case cases[] = {
        {5, DataMatrixShape::any, {}, 12, 12},
        {5, DataMatrixShape::rectangle, {}, 18, 8},
        {50, DataMatrixShape::rectangle, {}, 0, 0},
        {10, DataMatrixShape::any, {}, 32, 8},
        {10, DataMatrixShape::square, {}, 16, 16},
        {3, DataMatrixShape::any, {20, 20, -1, -1}, 20, 20},
        {23, DataMatrixShape::any, {-1, -1, 20, 20}, 0, 0},
        {3, DataMatrixShape::any, {20, -1, -1, -1}, 10, 10}, // half a pair is no limit
        {1558, DataMatrixShape::any, {}, 144, 144},
        {1559, DataMatrixShape::any, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const DataMatrixSymbolSize* row = findDataMatrixSymbolSize(c.count, c.shape, c.limits);
        if (c.width == 0) {
            EXPECT_EQ(row, nullptr) << c.count;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.count;
        EXPECT_EQ(symbolWidth(*row), c.width) << c.count;
        EXPECT_EQ(symbolHeight(*row), c.height) << c.count;
    }
}

TEST(DataMatrixSymbolSize, ReplacedTableServesEveryLookupUntilReset) {
    static constexpr DataMatrixSymbolSize onlyOne[] = {{false, 8, 10, 12, 12, 1, 8, 10}};
    setDataMatrixSymbolTable(onlyOne, 1);
    EXPECT_EQ(encodeDataMatrixCodewords(L"A").size(), 8u);
    EXPECT_TRUE(encodeDataMatrixCodewords(L"123456789012345678").empty());
    resetDataMatrixSymbolTable();
    EXPECT_EQ(encodeDataMatrixCodewords(L"A").size(), 3u);
}

TEST(DataMatrixPlacement, CoversEveryModuleAndFixesTheUncoveredCorner) {
    for (int size : {8, 10, 14, 22}) {
        const Codewords codewords(size_t(size * size / 8), 0x80);
        const auto matrix = placeDataMatrixModules(codewords, size, size);
        int uncovered = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                uncovered += matrix->samples()[matrix->pixelOffset(x, y)] == kUncoveredModule;
        const bool cornerLeft = size % 8 == 2 || size % 8 == 6;
        EXPECT_EQ(uncovered, cornerLeft ? 2 : 0) << size;
        if (cornerLeft) {
            EXPECT_EQ(matrix->samples()[matrix->pixelOffset(size - 1, size - 1)], 1);
            EXPECT_EQ(matrix->samples()[matrix->pixelOffset(size - 2, size - 2)], 1);
            EXPECT_EQ(matrix->samples()[matrix->pixelOffset(size - 1, size - 2)], kUncoveredModule);
        }
    }
}

TEST(DataMatrixHighLevel, EncodesTheKnownCodewords) {
    struct Case {
        std::wstring text;
        Codewords expected;
    };
    const Case cases[] = {
        {L"123456", {142, 164, 186}},
        {L"A", {66, 129, 70}},
        {L"\xe9", {235, 0xe9 - 127, 129}},
        // C40 latch, "AIM" packed three times, and an unlatch that fills the 14 x 14 symbol.
        {L"AIMAIMAIM", {230, 91, 11, 91, 11, 91, 11, 254}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeDataMatrixCodewords(c.text), c.expected);
}

TEST(DataMatrixHighLevel, LookAheadPicksTheCheapestEncodation) {
    using E = DataMatrixEncodation;
    struct Case {
        std::string text;
        E current;
        E expected;
    };
    const Case cases[] = {
        {"123456", E::ascii, E::ascii},
        {"AB", E::ascii, E::ascii}, // too short to pay for a latch
        {"ABCDEFGH", E::ascii, E::c40},
        {"abcdefgh", E::ascii, E::text},
        {"ABC*DEF>", E::ascii, E::x12},
        {"ABCABCAB*", E::ascii, E::x12}, // C40 and X12 tie until the terminator decides
        {".,.,.,.,.,", E::ascii, E::edifact},
        {"\xc8\xc9\xca\xcb", E::ascii, E::base256},
        {"ABC", E::c40, E::c40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDataMatrixEncodation(c.text, 0, c.current), c.expected) << c.text;
    EXPECT_EQ(chooseDataMatrixEncodation("ABC", 3, E::x12), E::x12);
}

TEST(DataMatrixHighLevel, EdifactLeavesOutTheUnlatchOnlyWhenTheSymbolEnds) {
    // Three full groups fill the 8 x 32 symbol, two leave one codeword of the 14 x 14 one: no unlatch.
    EXPECT_EQ(encodeDataMatrixCodewords(L".A.A.A.A.A.A"), (Codewords{240, 184, 27, 129, 184, 27, 129, 184, 27, 129}));
    EXPECT_EQ(encodeDataMatrixCodewords(L".A.A.A.A"), (Codewords{240, 184, 27, 129, 184, 27, 129, 129}));
    // Three codewords left in the 8 x 32 symbol: the unlatch (31) takes a codeword of its own, then the pads.
    EXPECT_EQ(encodeDataMatrixCodewords(L".A.A.A.A", DataMatrixShape::rectangle, {}),
              (Codewords{240, 184, 27, 129, 184, 27, 129, 124, 129, 101}));
    // Two codewords left but the rest needs three in ASCII ("D", then Upper Shift and the byte): without
    // the unlatch the symbol would grow and a reader would take those codewords for EDIFACT.
    const Codewords grown = encodeDataMatrixCodewords(L"MMM..I.DAEFDD\xe9", DataMatrixShape::square, {});
    ASSERT_GE(grown.size(), 11u);
    EXPECT_EQ(grown[10], 124);
}

TEST(DataMatrixHighLevel, MacroEnvelopeBecomesOneCodeword) {
    const std::wstring body = L"ABC";
    EXPECT_EQ(encodeDataMatrixCodewords(kMacro05Header + body + kMacroTrailer).front(), 236);
    EXPECT_EQ(encodeDataMatrixCodewords(kMacro06Header + kMacroTrailer).front(), 237);
    const Codewords unterminated = encodeDataMatrixCodewords(kMacro05Header + body);
    EXPECT_EQ(unterminated.front(), '[' + 1);
}

TEST(DataMatrixHighLevel, Base256LengthFieldTakesTwoBytesFrom250On) {
    // Bytes no other encodation takes cheaply keep the whole run in Base 256.
    const auto unrandomised = [](uint8_t codeword, int position) {
        return uint8_t((codeword + 256 - (149 * position) % 255 - 1) % 256);
    };
    for (int length : {249, 250, 1555}) {
        const std::wstring text(size_t(length), L'\xc8');
        const Codewords codewords = encodeDataMatrixCodewords(text);
        ASSERT_FALSE(codewords.empty()) << length;
        EXPECT_EQ(codewords[0], 231) << length;
        if (length < 250) {
            EXPECT_EQ(unrandomised(codewords[1], 2), length);
        } else {
            EXPECT_EQ(unrandomised(codewords[1], 2), length / 250 + 249) << length;
            EXPECT_EQ(unrandomised(codewords[2], 3), length % 250) << length;
        }
    }
    EXPECT_TRUE(encodeDataMatrixCodewords(std::wstring(1557, L'\xc8')).empty());
}

TEST(DataMatrixWriter, RefusesWhatItCannotWriteWithAnError) {
    const std::wstring cases[] = {L"", L"\x263a", std::wstring(3117, L'7'), std::wstring(1600, L'\xc8')};
    for (const std::wstring& text : cases) {
        const DataMatrixWriteResult result = encodeDataMatrixSymbol(text);
        EXPECT_EQ(result.image, nullptr);
        EXPECT_FALSE(result.error.empty());
    }
    EXPECT_EQ(encodeDataMatrixSymbol(L"A", DataMatrixShape::any, {-1, -1, 9, 9}).image, nullptr);
    EXPECT_NE(encodeDataMatrixSymbol(std::wstring(3116, L'7')).image, nullptr);
}

TEST(DataMatrixWriter, DrawsFinderAndClockAroundEveryRegion) {
    const auto image = encodeDataMatrixSymbol(std::wstring(124, L'1')).image; // 62 codewords: 32 x 32
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 32);
    for (int i = 0; i < 32; ++i) {
        for (int line : {0, 16})
            EXPECT_EQ(image->get(i, line), i % 2 == 1) << "timing row " << line << " at " << i;
        for (int line : {15, 31}) {
            EXPECT_FALSE(image->get(i, line)) << "solid row " << line;
            EXPECT_FALSE(image->get(line - 15, i)) << "solid column " << line - 15;
            EXPECT_EQ(image->get(line, i), i % 2 == 0) << "timing column " << line << " at " << i;
        }
    }
    const auto rectangle = encodeDataMatrixSymbol(L"A", DataMatrixShape::rectangle).image;
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->width, 18);
    EXPECT_EQ(rectangle->height, 8);
}

// The project's own decoder on a written symbol (set bit light there, dark for the decoder).
std::string decodedText(const KbBitMatrix& symbol) {
    BitMatrix bits(symbol.width, symbol.height);
    for (int y = 0; y < symbol.height; ++y)
        for (int x = 0; x < symbol.width; ++x)
            if (!symbol.get(x, y))
                bits.set(x, y);
    const Ref<DecoderResult> result = Decoder().decode(bits, false);
    return result && result->getText() ? result->getText()->getText() : "<no result>";
}

// The table's sizes of one shape, smallest first.
std::vector<const DataMatrixSymbolSize*> sizesOf(DataMatrixShape shape) {
    std::vector<const DataMatrixSymbolSize*> sizes;
    for (int count = 1; count <= 1558; ++count) {
        const DataMatrixSymbolSize* row = findDataMatrixSymbolSize(count, shape);
        if (row != nullptr && (sizes.empty() || sizes.back() != row))
            sizes.push_back(row);
    }
    return sizes;
}

// zint numbers the square sizes 1 to 24 and the six rectangles 25 to 30, both smallest first.
TEST(DataMatrixWriter, DigitSymbolsMatchAnIndependentEncoderInEverySize) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    std::vector<const DataMatrixSymbolSize*> sizes = sizesOf(DataMatrixShape::square);
    const std::vector<const DataMatrixSymbolSize*> rectangles = sizesOf(DataMatrixShape::rectangle);
    sizes.insert(sizes.end(), rectangles.begin(), rectangles.end());
    ASSERT_EQ(sizes.size(), 30u);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const DataMatrixSymbolSize& row = *sizes[i];
        const int width = symbolWidth(row);
        const int height = symbolHeight(row);
        const std::string digits(size_t(2 * row.dataCapacity), '5');
        const auto expected = twodtest::zintMatrix("-b 71 --vers=" + std::to_string(i + 1) + " -d " + digits, width);
        const auto image = encodeDataMatrixSymbol(wide(digits), DataMatrixShape::any, {width, height, width, height}).image;
        ASSERT_NE(image, nullptr) << width << " x " << height;
        ASSERT_EQ(image->width, width);
        ASSERT_EQ(image->height, expected->getHeight()) << width << " x " << height;
        int differences = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differences += expected->get(x, y) == image->get(x, y); // zint sets dark, the writer light
        EXPECT_EQ(differences, 0) << width << " x " << height;
    }
}

std::string repeated(const std::string& part, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += part;
    return result;
}

TEST(DataMatrixWriter, ReadersReadEveryEncodationShapeAndLimit) {
    const bool dmtxread = writertest::toolAvailable("dmtxread");
    const std::string macroBody = "ABC123";
    struct Case {
        std::string text;
        DataMatrixShape shape = DataMatrixShape::any;
        DataMatrixSizeLimits limits = {};
        // dmtxread reads no 1555-byte Base 256 symbol, not even zint's.
        bool dmtxreadReadsIt = true;
    };
    const Case cases[] = {
        {"Hello, World! 0123456789"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ABC"},              // C40
        {"abcdefghijklmnopqrstuvwxyz abcdefgh12", DataMatrixShape::square}, // Text
        {"ABC*DEF>GHI\rJKL*MNO>PQR*123>456"},                      // X12
        {".A.C1.3.X.X2..AAAA.&&&&&&&@@@@@@@@@"},                    // EDIFACT, then ASCII
        {"A.B.C.D.E.F.G.H"},                                        // EDIFACT to the end
        {".A.A.A.A.A.A"},                                           // EDIFACT without its unlatch
        {".A.A.A.A"},                                               // the same, then a pad
        {".A.A.A.A", DataMatrixShape::rectangle},                   // EDIFACT unlatch, then pads
        {"MMM..I.DAEFDD\xe9", DataMatrixShape::square},              // EDIFACT, then more ASCII than fits
        {"\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf\xd0 then ASCII then \xe0\xe1\xe2\xe3\xe4\xe5"}, // Base 256 twice
        {"ABCDEFGHabcdefgh012345678901ABC*DEF>GHI", DataMatrixShape::rectangle}, // ASCII, Text, ASCII, X12
        {repeated("AIM", 23) + "AI", DataMatrixShape::rectangle},   // C40 ending with two values: Shift 1
        {repeated("aim", 23) + "ai", DataMatrixShape::rectangle},   // Text ending with two values
        {"AIMAIMAIMA"},                                             // C40 ending with one value: ASCII
        {"aimaimaima"},                                             // Text ending with one value
        {"AIMAIMAI"},                                               // C40 whose last two go back to ASCII
        {std::string(249, '\xd5')},
        {std::string(250, '\xd5')},
        {std::string(1555, '\xd5'), DataMatrixShape::any, {}, false},
        {"[)>\x1e" "05\x1d" + macroBody + "\x1e\x04"},
        {"[)>\x1e" "06\x1d" + macroBody + "\x1e\x04"},
        {"A", DataMatrixShape::any, {20, 20, -1, -1}},
        {"A", DataMatrixShape::rectangle, {20, 10, 40, 40}},
        {std::string(40, '9'), DataMatrixShape::any, {-1, -1, 24, 24}},
    };
    int index = 0;
    for (const Case& c : cases) {
        const DataMatrixWriteResult result = encodeDataMatrixSymbol(wide(c.text), c.shape, c.limits);
        ASSERT_NE(result.image, nullptr) << index;
        EXPECT_EQ(decodedText(*result.image), c.text) << index;
        if (dmtxread && c.dmtxreadReadsIt) {
            const std::string path = writertest::savePgm(*result.image, "dm" + std::to_string(index));
            std::string read = writertest::commandOutput("dmtxread " + path);
            if (!read.empty() && read.back() == '\n')
                read.pop_back();
            EXPECT_EQ(read, c.text) << index;
            std::remove(path.c_str());
        }
        ++index;
    }
}

// Random mixes of the characters each encodation favours, so the look-ahead switches often and
// segments end at every offset; every symbol written must read back to its text.
TEST(DataMatrixWriter, RandomMixedTextsReadBack) {
    const std::string alphabet = "ABCXYZ019 abcxyz*>\r.@&\xc8\xe9\x01\x7f[)";
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        std::string text(1 + random() % 60, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        const auto shape = static_cast<DataMatrixShape>(random() % 3);
        const DataMatrixWriteResult result = encodeDataMatrixSymbol(wide(text), shape);
        // Rectangles hold only 49 codewords: what does not fit must say so.
        if (!result.image && shape == DataMatrixShape::rectangle) {
            EXPECT_FALSE(result.error.empty());
            continue;
        }
        ASSERT_NE(result.image, nullptr) << testing::PrintToString(text);
        EXPECT_EQ(decodedText(*result.image), text) << testing::PrintToString(text);
    }
}

} // namespace
} // namespace zxing::datamatrix
