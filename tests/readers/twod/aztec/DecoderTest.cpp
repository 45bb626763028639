#include "readers/twod/aztec/Decoder.h"

#include "AztecTestSymbols.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using zxing::aztec::Decoder;

std::string decodeModules(const zxing::Ref<zxing::BitMatrix>& modules, bool compact) {
    const auto detected = aztectest::detectorResultFromModules(modules, compact);
    if (!detected)
        return "<no mode message>";
    Decoder decoder;
    const zxing::Ref<zxing::DecoderResult> result = decoder.decode(detected);
    return result ? result->getText()->getText() : "<not decoded>";
}

std::string decodeZint(const std::string& arguments, bool compact) {
    return decodeModules(twodtest::zintMatrix("-b 92 " + arguments), compact);
}

// Appends value as `width` bits, most significant first.
void put(Decoder::Bits& bits, int value, int width) {
    for (int b = width - 1; b >= 0; --b)
        bits.push_back(((value >> b) & 1) != 0);
}

class AztecDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
    }
};

TEST_F(AztecDecoderTest, ReadsEveryLayerCountOfBothKinds) {
    // Crosses every codeword size change (2/3, 8/9, 22/23 layers) and the extra
    // reference lines of full-range symbols from 5 layers on.
    const std::string text = "Layers Of AZTEC 0123456789 mixed@case; punct!";
    for (int layers = 1; layers <= 32; ++layers) {
        for (const bool compact : {true, false}) {
            if (compact && layers > 4)
                continue;
            const bool small = Decoder::totalLayerBits(layers, compact) < 500;
            const std::string data = small ? std::string("Az 42") : text;
            SCOPED_TRACE((compact ? "compact " : "full ") + std::to_string(layers));
            EXPECT_EQ(decodeZint(aztectest::versionArgument(compact, layers) + " -d '" + data + "'", compact), data);
        }
    }
}

TEST_F(AztecDecoderTest, ReadsTextModesAndBinaryRuns) {
    std::mt19937 random(7);
    auto binary = [&](size_t n) {
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = char(0x80 + random() % 128);
        return bytes;
    };
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"upper lower mixed", "ABC def GHI\tjkl\x1b|~^_`"},
        {"punct pairs", "a. b, c: d\r\ne!\"#$%&'()*+,-./:;<=>?[]{}"},
        {"digits", "12345678901234567890,.99"},
        {"shifts", "aBcDeF1a2b.C"},
        {"control bytes", std::string("\x01\x02\x7f\x1c\x1d\x1e\x1f@\\", 9)},
        {"binary 31", binary(31)},
        {"binary 32", binary(32)},
        {"binary 1500", binary(1500)},
        {"long text", std::string(2500, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto modules = twodtest::zintMatrix("-b 92 --binary --secure=1" + aztectest::dataFileArgument(c.data, "modes"));
        ASSERT_GT(modules->getWidth(), 0);
        // zint picks compact up to 27 modules; a 19 to 27 module symbol is compact
        // when its bull's-eye has two dark rings (module (c - 4, c) dark).
        const int centre = modules->getWidth() / 2;
        const bool compact = modules->getWidth() <= 27 && modules->get(centre - 4, centre);
        EXPECT_EQ(decodeModules(modules, compact), c.data);
    }
}

TEST_F(AztecDecoderTest, Gs1FlagsBecomeSeparatorsAndEciFlagsLabelTheText) {
    // The leading FLG(0) marks GS1 and stands for nothing; later ones separate fields.
    EXPECT_EQ(decodeZint("--gs1 -d '[10]ABC123[21]XYZ'", true), "10ABC123\x1D" "21XYZ");

    const std::string omega = "\xE1\xBD\xA9mega";  // UTF-8
    const auto detected = aztectest::detectorResultFromModules(
        twodtest::zintMatrix("-b 92 --eci=26" + aztectest::dataFileArgument(omega, "eci")), true);
    ASSERT_TRUE(detected);
    Decoder decoder;
    const auto result = decoder.decode(detected);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->getText()->getText(), omega);
    const auto& segments = zxing::encodingSegmentsOf(*result->getText());
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.back().charset, "UTF8");
    EXPECT_EQ(segments.back().end, omega.size());
}

// Symbols of a structured-append sequence carry their position, the count and an optional file id
// ahead of the data; reader-initialisation symbols flag themselves in the mode message. Neither
// is data.
TEST_F(AztecDecoderTest, SequenceHeadersAndReaderInitialisationAreNoData) {
    struct Case {
        const char* arguments;
        bool compact;
        const char* text;
    };
    const Case cases[] = {
        {"--structapp=2,3,ID42 -d 'PART TWO'", true, "PART TWO"},
        {"--structapp=1,2 -d 'PART ONE'", true, "PART ONE"},
        {"--structapp=3,3 --vers=7 -d 'part three in lower case'", false, "part three in lower case"},
        {"--init -d 'INIT123'", true, "INIT123"},
        {"--init --vers=5 -d 'INIT123'", false, "INIT123"},
        {"--init --vers=8 -d 'Reader initialisation, full range'", false, "Reader initialisation, full range"},
        // Compact symbols of three and four layers hold more than 32 data codewords: the top bit is
        // their count's.
        {"--vers=4 -d 'Compact four layers hold more than thirty-two codewords of data, 0123456789'", true,
         "Compact four layers hold more than thirty-two codewords of data, 0123456789"},
        // A space and letters at the start of an ordinary symbol are data.
        {"-d ' ID AB'", true, " ID AB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeZint(c.arguments, c.compact), c.text) << c.arguments;
}

// Each piece is labelled with the set its ECI designator named: bytes, not converted text.
TEST_F(AztecDecoderTest, MixedEciPiecesAreLabelledWithTheirSets) {
    const auto detected =
        aztectest::detectorResultFromModules(twodtest::zintMatrix("-b 92 --eci=3 --seg1=7,'Ж' --seg2=26,'€' -d 'é'"), true);
    ASSERT_TRUE(detected);
    Decoder decoder;
    const auto result = decoder.decode(detected);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->getText()->getText(), "\xE9\xB6\xE2\x82\xAC");
    const std::vector<zxing::EncodingSegment> expected = {
        {"ISO8859_1", 0, 1}, {"ISO8859_5", 1, 2}, {"UTF8", 2, 5}};
    EXPECT_EQ(zxing::encodingSegmentsOf(*result->getText()), expected);
}

TEST(AztecDecoderBits, ShiftsReturnToTheModeTheyWereReadIn) {
    Decoder::Bits bits;
    put(bits, 28, 5);  // LL
    put(bits, 2, 5);   // a
    put(bits, 28, 5);  // US
    put(bits, 3, 5);   // B
    put(bits, 4, 5);   // c, back in Lower
    put(bits, 28, 5);  // US
    put(bits, 31, 5);  // BS, read in the Upper shift
    put(bits, 1, 5);
    put(bits, 'x', 8);
    put(bits, 4, 5);   // C: the binary run returned to Upper
    EXPECT_EQ(Decoder::decodeBytes(bits), "aBcxC");
}

TEST(AztecDecoderBits, LongBinaryRunsAndRunsCutShort) {
    Decoder::Bits bits;
    put(bits, 31, 5);  // BS
    put(bits, 0, 5);
    put(bits, 2050 - 31, 11);
    for (int i = 0; i < 2050; ++i)
        put(bits, i % 251, 8);
    const std::string bytes = Decoder::decodeBytes(bits);
    ASSERT_EQ(bytes.size(), 2050u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2049]), 2049 % 251);

    bits.resize(bits.size() - 8 * 50 - 3);  // cut inside a byte: what was read stays
    EXPECT_EQ(Decoder::decodeBytes(bits).size(), 1999u);
}

TEST(AztecDecoderBits, MalformedFlagsFailTheSymbol) {
    const auto message = [](int n, int digits) {
        Decoder::Bits bits;
        put(bits, 0, 5);  // PS
        put(bits, 0, 5);  // FLG(n)
        put(bits, n, 3);
        for (int i = 0; i < digits; ++i)
            put(bits, 2 + i, 4);
        return Decoder::decodeMessage(bits);
    };
    EXPECT_FALSE(message(1, 1).malformed);
    EXPECT_EQ(message(1, 1).charsetStarts.size(), 1u);
    EXPECT_TRUE(message(7, 0).malformed);  // reserved
    EXPECT_TRUE(message(3, 2).malformed);  // designator cut short
}

// Any bits, any module matrix and any mode-message values give a result or none, never a fault.
TEST(AztecDecoderBits, RandomInputsNeverFault) {
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        Decoder::Bits bits(random() % 300);
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = (random() & 1) != 0;
        // A Punct shift and FLG up front reach the designator paths often.
        if (round % 2 == 0 && bits.size() > 13)
            for (int i = 0; i < 10; ++i)
                bits[size_t(i)] = false;
        Decoder::decodeString(bits);
    }
    for (int round = 0; round < 60; ++round) {
        const bool compact = (random() & 1) != 0;
        const int layers = int(random() % 36);
        // Matrices of about the size the layers need, so the layers are read.
        const int base = (compact ? 11 : 14) + 4 * layers;
        const int size = (compact ? base : base + 1 + 2 * ((base / 2 - 1) / 15)) + int(random() % 3) - 1;
        zxing::Ref<zxing::BitMatrix> modules(new zxing::BitMatrix(size, size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (random() & 1)
                    modules->set(x, y);
        const int dataCodewords = int(random() % 2100) - 10;
        Decoder decoder;
        decoder.decode(zxing::Ref<zxing::aztec::AztecDetectorResult>(new zxing::aztec::AztecDetectorResult(
            modules, zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>>(), compact, dataCodewords, layers)));
    }
}

TEST_F(AztecDecoderTest, CorrectsErasedCodewordsOnlyWithSpareCheckWords) {
    const auto modules = twodtest::zintMatrix("-b 92 --vers=2 -d 'ERASURES ARE MENDED HERE X'");
    const auto detected = aztectest::detectorResultFromModules(modules, true);
    ASSERT_TRUE(detected);
    Decoder decoder;
    const Decoder::Bits raw = [&] {
        decoder.decode(detected);
        return decoder.extractLayerBits(*modules);
    }();
    const int width = 6;
    const int total = int(raw.size());
    const int count = total / width;
    const int dataCount = detected->getDataCodewords();
    const int skipped = total % width;
    // Every data codeword forced to all ones: erasures, corrected while at least
    // three check words remain spare.
    auto erase = [&](int n) {
        Decoder::Bits bits = raw;
        for (int i = 0; i < n; ++i)
            for (int b = 0; b < width; ++b)
                bits[size_t(skipped + i * width + b)] = true;
        return decoder.correctCodewords(bits);
    };
    const int spare = count - dataCount;
    ASSERT_GE(spare, 4);
    const int erasable = std::min(dataCount, spare - 3);
    const auto intact = decoder.correctCodewords(raw);
    ASSERT_TRUE(intact);
    const auto corrected = erase(erasable);
    ASSERT_TRUE(corrected);
    EXPECT_EQ(*corrected, *intact);
    if (erasable < dataCount) {
        EXPECT_FALSE(erase(erasable + 1));  // two spare check words: refused
    }
}

// The check words of a symbol with more of them are also valid as fewer: a mode message misread
// into a larger data-word count, yet correctable, used to turn them into text after the message.
TEST_F(AztecDecoderTest, RepairedModeMessageClaimingMoreDataWordsReadsNothing) {
    const struct {
        bool compact;
        int layers;
        const char* text;
        const char* longer;
    } cases[] = {
        {true, 2, "AZTEC 2", "AZTEC 2 WITH MANY MORE WORDS"},
        {false, 4, "FULL RANGE 4", "FULL RANGE 4 WITH MANY MORE WORDS IN IT 0123456789"},
        {false, 16, "SIXTEEN LAYERS", "SIXTEEN LAYERS WITH MANY MORE WORDS IN IT 0123456789 AND SO ON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layers) + (c.compact ? " compact" : " full"));
        const std::string version = aztectest::versionArgument(c.compact, c.layers);
        const auto modules = twodtest::zintMatrix("-b 92" + version + " -d '" + c.text + "'");
        const auto longer = twodtest::zintMatrix("-b 92" + version + " -d '" + c.longer + "'");
        ASSERT_TRUE(modules && longer);
        const int centre = modules->getWidth() / 2;
        const int ring = c.compact ? 5 : 7;
        // One wrong mode-message module makes the reader correct it, as misreads need.
        const auto damaged = [&](zxing::Ref<zxing::BitMatrix> matrix) {
            matrix->flip(centre - ring + 4, centre - ring);
            return matrix;
        };
        // The symbol's own mode message, damaged, still reads.
        EXPECT_EQ(decodeModules(damaged(twodtest::zintMatrix("-b 92" + version + " -d '" + c.text + "'")),
                                c.compact),
                  c.text);
        // The longer message's mode message on the short one's layers.
        zxing::Ref<zxing::BitMatrix> claiming = twodtest::zintMatrix("-b 92" + version + " -d '" + c.text + "'");
        for (int i = -ring; i <= ring; ++i)
            for (const auto& [x, y] : {std::pair{centre + i, centre - ring}, std::pair{centre + i, centre + ring},
                                       std::pair{centre - ring, centre + i}, std::pair{centre + ring, centre + i}})
                if (claiming->get(x, y) != longer->get(x, y))
                    claiming->flip(x, y);
        const auto claimed = aztectest::detectorResultFromModules(claiming, c.compact);
        const auto own = aztectest::detectorResultFromModules(modules, c.compact);
        ASSERT_TRUE(claimed && own);
        ASSERT_GT(claimed->getDataCodewords(), own->getDataCodewords());
        EXPECT_EQ(decodeModules(damaged(claiming), c.compact), "<not decoded>");
    }
}

TEST_F(AztecDecoderTest, RefusesSymbolsBeyondCorrection) {
    auto modules = twodtest::zintMatrix("-b 92 --vers=6 -d 'NOISE 1234567890'");
    const auto detected = aztectest::detectorResultFromModules(modules, false);
    ASSERT_TRUE(detected);
    std::mt19937 random(3);
    // Flip most of the data layer: far beyond what the check words mend.
    for (int i = 0; i < 200; ++i)
        modules->flip(int(random() % 4), int(random() % unsigned(modules->getHeight())));
    for (int i = 0; i < 200; ++i)
        modules->flip(int(random() % unsigned(modules->getWidth())), int(random() % 4));
    Decoder decoder;
    EXPECT_FALSE(decoder.decode(detected));
}

}  // namespace
