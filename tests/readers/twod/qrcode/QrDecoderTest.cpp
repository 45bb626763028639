/*
 * Runs the QR decoder on module matrices drawn by zint, and by qrencode where installed, and
 * compares the result with the text given to the encoder. The helpers decode a copy of the matrix
 * and pull text, character set labels and the mirrored flag out of the result. Further tests
 * transpose, damage or relabel a good symbol to probe mirrored reading, error correction and the
 * format and version checks. The last one feeds random matrices to the QR and Micro QR decoders
 * and ignores what they return.
 */
#include "QrTestSymbols.h"

#include "readers/twod/QrDataMask.h"
#include "readers/twod/qrcode/Decoder.h"
#include "readers/twod/qrcode/EncodedText.h"
#include "readers/twod/qrcode/MicroQrDecoder.h"
#include "readers/twod/qrcode/Mode.h"
#include "readers/twod/qrcode/Version.h"

#include <gtest/gtest.h>

#include <future>
#include <random>

using zxing::BitMatrix;
using zxing::DecoderResult;
using zxing::EncodingSegment;
using zxing::Ref;
using zxing::qrcode::Decoder;
using zxing::qrcode::QRCodeDecoderMetaData;
using zxing::qrcode::Version;

namespace {

// Indexed by level 0 to 3; zint's --secure option counts the same levels from 1, hence the level +
// 1 in the commands.
constexpr const char* kLevelNames = "LMQH";

// Decoding a clone keeps the caller's matrix as it was, since several tests go on to transpose,
// damage or compare it.
Ref<DecoderResult> decode(const Ref<BitMatrix>& bits) {
    Decoder decoder;
    return decoder.decode(bits->clone());
}

// A failed decode becomes a placeholder text, so comparisons report a mismatch instead of
// dereferencing null.
std::string textOf(const Ref<DecoderResult>& result) {
    return result && result->getText() ? result->getText()->getText() : "<no result>";
}

// Needs a result with text; callers assert the result first.
std::vector<std::string> labelsOf(const Ref<DecoderResult>& result) {
    std::vector<std::string> labels;
    for (const EncodingSegment& segment : zxing::encodingSegmentsOf(*result->getText()))
        labels.push_back(segment.charset);
    return labels;
}

// A straight symbol carries no metadata; the cast of a null pointer then gives null, which counts
// as not mirrored.
bool isMirrored(const Ref<DecoderResult>& result) {
    const auto* meta = dynamic_cast<const QRCodeDecoderMetaData*>(result->getOther().get());
    return meta && meta->isMirrored();
}

// The copy keeps the dimensions while x and y swap, so this works for square matrices only.
Ref<BitMatrix> transposed(const Ref<BitMatrix>& bits) {
    Ref<BitMatrix> copy(new BitMatrix(bits->getWidth(), bits->getHeight()));
    for (int y = 0; y < bits->getHeight(); ++y)
        for (int x = 0; x < bits->getWidth(); ++x)
            if (bits->get(x, y))
                copy->set(y, x);
    return copy;
}

class QrDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qrtest::hasCommand("zint"))
            GTEST_SKIP() << "zint is not installed";
    }
};

} // namespace

// Every version at every level; the mask varies with both so that each of the eight occurs often.
TEST_F(QrDecoderTest, EveryVersionLevelAndMaskDecodesToTheEncodersInput) {
    struct Case {
        int version, level, mask;
        std::string data;
    };
    std::vector<Case> cases;
    // For example, version 7 at level Q (index 2) gets mask (7 + 6) % 8 = 5. Over 40 versions and
    // 4 levels, each mask comes up 20 times.
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level)
            cases.push_back({version, level, (version + 3 * level) % 8,
                             "V" + std::to_string(version) + kLevelNames[level] + " 01234"});
    // A few workers share the encoder runs; a process per case at once would swamp the machine.
    constexpr size_t kWorkers = 4;
    // Sized before the workers start, and worker w writes only the entries w, w + 4, w + 8 and so
    // on, so no two threads touch the same element and no lock is needed.
    std::vector<Ref<BitMatrix>> symbols(cases.size());
    std::vector<std::future<void>> workers;
    for (size_t w = 0; w < kWorkers; ++w)
        workers.push_back(std::async(std::launch::async, [&, w] {
            for (size_t i = w; i < cases.size(); i += kWorkers) {
                const Case& c = cases[i];
                symbols[i] = qrtest::zintSymbol("-b QRCODE --vers=" + std::to_string(c.version) + " --secure=" +
                                                    std::to_string(c.level + 1) + " --mask=" + std::to_string(c.mask),
                                                c.data);
            }
        }));
    // Waits for the worker and rethrows an exception from it, so the symbols are complete before
    // they are read below.
    for (auto& worker : workers)
        worker.get();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Ref<BitMatrix>& bits = symbols[i];
        ASSERT_TRUE(bits) << c.data;
        ASSERT_EQ(bits->getWidth(), 17 + 4 * c.version);
        const Ref<DecoderResult> result = decode(bits);
        ASSERT_TRUE(result) << c.data << " mask " << c.mask;
        EXPECT_EQ(textOf(result), c.data);
        EXPECT_EQ(result->getECLevel(), std::string(1, kLevelNames[c.level]));
        EXPECT_EQ(result->getOther(), nullptr);
    }
}

TEST_F(QrDecoderTest, SegmentModesGiveTheTextWithItsCharacterSets) {
    struct Case {
        std::string options, data, expectedText;
        std::vector<std::string> labels;
    };
    // The expected text is in the bytes the symbol carries, not converted to UTF-8: with --eci=7
    // the two input bytes D0 96 are one Cyrillic letter, which ISO 8859-5 stores as B6.
    const Case cases[] = {
        {"", "0123456789012345", "0123456789012345", {"ASCII"}},
        {"", "HELLO WORLD $%*+-./:", "HELLO WORLD $%*+-./:", {"ASCII"}},
        {"--binary", "caf\xE9 ol\xE9", "caf\xE9 ol\xE9", {"ISO8859-1"}},
        {"--binary", "\xEF\xBB\xBFok", "\xEF\xBB\xBFok", {"UTF-8"}},
        // Kanji mode carries Shift_JIS bytes.
        {"", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\x93\xFA\x96\x7B\x8C\xEA", {"SHIFT_JIS"}},
        {"--eci=26", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", {"UTF8"}},
        {"--eci=7", "\xD0\x96", "\xB6", {"ISO8859_5"}},
        // GS1: FNC1 first, the group separator between variable-length fields.
        {"--gs1", "[10]ABC%12[01]09501101530003", "10ABC%12\x1D" "0109501101530003", {}},
    };
    for (const Case& c : cases) {
        const Ref<BitMatrix> bits = qrtest::zintSymbol("-b QRCODE " + c.options, c.data);
        ASSERT_TRUE(bits) << c.data;
        const Ref<DecoderResult> result = decode(bits);
        ASSERT_TRUE(result) << c.data;
        EXPECT_EQ(textOf(result), c.expectedText) << c.options;
        // An empty list means the labels are not checked, as in the GS1 case.
        if (!c.labels.empty()) {
            EXPECT_EQ(labelsOf(result), c.labels) << c.options;
        }
        // The reader linker tells GS1 streams by their first mode indicator.
        const zxing::qrcode::Mode* first = zxing::qrcode::Mode::forBits((result->getRawBytes()[0] >> 4) & 0xF);
        // The mode indicator is the high four bits of the first codeword. Modes are compared by
        // address, so this relies on forBits returning the shared mode object.
        EXPECT_EQ(first == &zxing::qrcode::Mode::FNC1_FIRST_POSITION, c.options == "--gs1") << c.options;
    }
}

TEST_F(QrDecoderTest, TransposedSymbolsDecodeOnTheMirroredTry) {
    // Version 1 has no version information, while 7 is the smallest version that has it.
    for (const int version : {1, 7, 23}) {
        const std::string data = "mirror " + std::to_string(version);
        const Ref<BitMatrix> bits = qrtest::zintSymbol("-b QRCODE --vers=" + std::to_string(version), data);
        const Ref<DecoderResult> straight = decode(bits);
        const Ref<DecoderResult> mirrored = decode(transposed(bits));
        ASSERT_TRUE(straight);
        ASSERT_TRUE(mirrored) << version;
        EXPECT_EQ(textOf(mirrored), data);
        EXPECT_TRUE(isMirrored(mirrored));
        EXPECT_FALSE(isMirrored(straight));
        // Equal raw bytes show that the mirrored try read the same codewords, not merely a similar
        // text.
        EXPECT_EQ(mirrored->getRawBytes()->values(), straight->getRawBytes()->values());
    }
}

// Flipping data modules damages at most one codeword each; up to the correction capacity of the
// smallest block the symbol still reads, and far beyond it neither try succeeds.
TEST_F(QrDecoderTest, DamageWithinCapacityIsCorrected) {
    struct Case {
        int version, level, flips;
        bool reads;
    };
    // 5-Q: four blocks of 18 check codewords (9 errors each); 2-L: one block of 10, of which two
    // only detect errors (4 errors).
    const Case cases[] = {{5, 2, 9, true}, {2, 0, 4, true}, {2, 0, 40, false}};
    // A fixed seed repeats the same damage on each run. The generator is shared by all cases, so
    // inserting or reordering cases changes the flips of those after them.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const std::string data = "damage test " + std::to_string(c.version);
        const Ref<BitMatrix> bits = qrtest::zintSymbol(
            "-b QRCODE --vers=" + std::to_string(c.version) + " --secure=" + std::to_string(c.level + 1), data);
        // Marks the modules that hold no data. Flips skip them, so the damage tests error
        // correction and leaves finders, timing and format information intact.
        const Ref<BitMatrix> function = Version::getVersionForNumber(c.version)->buildFunctionPattern();
        const int d = bits->getWidth();
        for (int trial = 0; trial < 10; ++trial) {
            const Ref<BitMatrix> damaged = bits->clone();
            // The count grows only when a data module is flipped. A module drawn twice is flipped
            // back, so the number of flips is an upper limit on the damage.
            for (int flipped = 0; flipped < c.flips;) {
                const int x = int(random() % unsigned(d));
                const int y = int(random() % unsigned(d));
                if (function->get(x, y))
                    continue;
                damaged->flip(x, y);
                ++flipped;
            }
            const Ref<DecoderResult> result = decode(damaged);
            if (c.reads)
                EXPECT_EQ(textOf(result), data) << c.version << " trial " << trial;
            else
                EXPECT_NE(textOf(result), data) << c.version << " trial " << trial;
        }
    }
}

TEST_F(QrDecoderTest, ThreeWrongFormatBitsInEachCopyAreTolerated) {
    const Ref<BitMatrix> bits = qrtest::zintSymbol("-b QRCODE --vers=3 --mask=5", "format bits");
    const int d = bits->getWidth();
    const Ref<BitMatrix> damaged = bits->clone();
    // These three modules belong to the copy beside the top-left finder. The next three belong to
    // the other copy, which is split between the bottom-left and top-right finders. Format words
    // differ from each other in at least 7 bits, so 3 errors still leave the right one closest.
    for (const int x : {0, 2, 4})
        damaged->flip(x, 8);
    for (const int y : {d - 1, d - 3})
        damaged->flip(8, y);
    damaged->flip(d - 2, 8);
    EXPECT_EQ(textOf(decode(damaged)), "format bits");
}

TEST_F(QrDecoderTest, VersionInformationMustMatchTheDimension) {
    const Ref<BitMatrix> bits = qrtest::zintSymbol("-b QRCODE --vers=7", "version seven");
    // Shows that the symbol reads before the change, so the failure below comes from the new
    // version word.
    ASSERT_EQ(textOf(decode(bits)), "version seven");
    // Turn both version blocks into version 8's word: the dimension then contradicts them.
    const unsigned word = 0x085BC;
    const Ref<BitMatrix> relabelled = bits->clone();
    const int d = bits->getWidth();
    for (int k = 0; k < 18; ++k) {
        const bool bit = ((word >> k) & 1) != 0;
        // Bit k lies at a = k / 3 and b = d - 11 + k % 3. With d = 45, bit 17 has a = 5 and b =
        // 36. The two blocks are transposes of each other, so (b, a) is the top-right one and (a,
        // b) the bottom-left one.
        const int a = k / 3;
        const int b = d - 11 + k % 3;
        for (const auto& [x, y] : {std::pair{b, a}, std::pair{a, b}}) {
            if (relabelled->get(x, y) != bit)
                relabelled->flip(x, y);
        }
    }
    // Version 8 would need 49 modules a side, but the matrix has 45.
    EXPECT_FALSE(decode(relabelled));
}

// Without qrencode only its part is left out and the size checks still run. Valid sides are 17 + 4
// * version, from 21 up: 20 and 22 fall between sizes, 17 is too small, and 21x25 pairs two sides
// that are valid by themselves.
TEST_F(QrDecoderTest, IndependentEncoderAndInvalidSizes) {
    if (qrtest::hasCommand("qrencode")) {
        for (const char* level : {"L", "M", "Q", "H"}) {
            const Ref<BitMatrix> bits = qrtest::qrencodeSymbol(std::string("-v 9 -l ") + level, "qrencode 12345 ABC");
            ASSERT_TRUE(bits);
            EXPECT_EQ(textOf(decode(bits)), "qrencode 12345 ABC") << level;
        }
    }
    // A non-square matrix would be transposed outside its rows.
    for (const auto& [width, height] : {std::pair{20, 20}, {22, 22}, {21, 25}, {25, 21}, {17, 17}, {0, 0}})
        EXPECT_FALSE(decode(Ref<BitMatrix>(new BitMatrix(width, height)))) << width << "x" << height;
}

// Random modules at every size fail cleanly or read something, inside the matrix (the sanitizer
// build checks the accesses); the Micro QR decoder gets the same treatment at its sizes.
TEST(QrDecoderRandom, RandomMatricesAreHandledSafely) {
    // The fixed seed makes a failure repeatable. This test needs no encoder, so it stays outside
    // the fixture and runs without zint.
    std::mt19937 random(11);
    const auto randomMatrix = [&](int size) {
        Ref<BitMatrix> bits(new BitMatrix(size, size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (random() & 1)
                    bits->set(x, y);
        return bits;
    };
    // Covers the sizes of all 40 versions, three matrices each. The results are dropped because
    // random modules have no expected text.
    for (int size = 21; size <= 177; size += 4)
        for (int trial = 0; trial < 3; ++trial)
            decode(randomMatrix(size));
    zxing::qrcode::MicroQrDecoder micro;
    // The four Micro QR sizes are 11, 13, 15 and 17.
    for (int size = 11; size <= 17; size += 2)
        for (int trial = 0; trial < 50; ++trial)
            micro.decode(randomMatrix(size));
    SUCCEED();
}
