/*
 * Feeds hand-built QR and Micro QR bit streams to the parser and compares the text, the labelled
 * segments and the failures that come out; a separate test splits interleaved codewords into
 * blocks. Streams are written field by field in reading order (indicator, count, data), packed
 * into bytes and decoded for a chosen version, which sets the field lengths. A failed parse is a
 * null result, so tests that look inside a result assert it first. The last test replaces the
 * built streams with random bytes.
 */
#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/DataBlock.h"
#include "readers/twod/qrcode/DecodedBitStreamParser.h"
#include "readers/twod/qrcode/EncodedText.h"
#include "readers/twod/qrcode/MicroQrVersion.h"
#include "readers/twod/qrcode/Version.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using zxing::ArrayRef;
using zxing::DecoderResult;
using zxing::EncodingSegment;
using zxing::Ref;
using zxing::qrcode::DataBlock;
using zxing::qrcode::DecodedBitStreamParser;
using zxing::qrcode::ErrorCorrectionLevel;
using zxing::qrcode::MicroQrVersion;
using zxing::qrcode::Version;

namespace {

// Packs fields most significant bit first into bytes, the last one padded with zeros.
class Bits {
public:
    // Fields chain in stream order: add(5, 4) appends 0, 1, 0, 1, and value bits above `count` are
    // dropped. The reference may be to a temporary, so a chain has to be used or copied within its
    // own expression.
    Bits& add(unsigned value, int count) {
        for (int bit = count - 1; bit >= 0; --bit)
            bits_.push_back(((value >> bit) & 1) != 0);
        return *this;
    }
    // The byte count is rounded up: 21 bits give 3 bytes with 3 zero bits at the end, which the
    // parser sees as part of the stream.
    ArrayRef<char> bytes() const {
        ArrayRef<char> out(int((bits_.size() + 7) / 8));
        for (size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i])
                out[int(i / 8)] = char(out[int(i / 8)] | (0x80 >> (i % 8)));
        return out;
    }

private:
    std::vector<bool> bits_;
};

Ref<DecoderResult> parse(const Bits& bits, int version = 1) {
    return DecodedBitStreamParser::decode(bits.bytes(), *Version::getVersionForNumber(version), ErrorCorrectionLevel::M);
}

Ref<DecoderResult> parseMicro(const Bits& bits, int version) {
    return DecodedBitStreamParser::decodeMicro(bits.bytes(), *MicroQrVersion::getVersionForNumber(version),
                                               ErrorCorrectionLevel::L);
}

// A null result becomes a marker text, so one string comparison covers both success and failure.
std::string textOf(const Ref<DecoderResult>& result) {
    return result ? result->getText()->getText() : "<failed>";
}

std::vector<EncodingSegment> segmentsOf(const Ref<DecoderResult>& result) {
    return zxing::encodingSegmentsOf(*result->getText());
}

} // namespace

TEST(QrBitStream, NumericAndAlphanumericGroups) {
    // Three digits take 10 bits, a remaining two take 7 and a single one 4.
    EXPECT_EQ(textOf(parse(Bits().add(1, 4).add(2, 10).add(99, 7))), "99");
    EXPECT_EQ(textOf(parse(Bits().add(1, 4).add(4, 10).add(123, 10).add(7, 4))), "1237");
    // Ten fits the 4-bit field but is no digit; likewise 1000 below fits 10 bits but is no
    // three-digit group.
    EXPECT_EQ(textOf(parse(Bits().add(1, 4).add(1, 10).add(10, 4))), "<failed>");
    EXPECT_EQ(textOf(parse(Bits().add(1, 4).add(3, 10).add(1000, 10))), "<failed>");
    // 2024 = 44 * 45 + 44 is the highest pair, two characters of value 44; 2025 would need a first
    // value of 45, which does not exist.
    EXPECT_EQ(textOf(parse(Bits().add(2, 4).add(2, 9).add(2024, 11))), "::");
    EXPECT_EQ(textOf(parse(Bits().add(2, 4).add(2, 9).add(2025, 11))), "<failed>");
    EXPECT_EQ(textOf(parse(Bits().add(2, 4).add(1, 9).add(45, 6))), "<failed>");
    // Count lengths grow with the version: 12 bits for numeric from version 10 on.
    EXPECT_EQ(textOf(parse(Bits().add(1, 4).add(1, 12).add(5, 4), 10)), "5");
}

TEST(QrBitStream, Fnc1RewritesPercentSignsInAlphanumericSegments) {
    // A % B % % D, pairs valued first * 45 + second.
    const Bits bits = Bits()
                          .add(5, 4)
                          .add(2, 4)
                          .add(6, 9)
                          .add(10 * 45 + 38, 11)
                          .add(11 * 45 + 38, 11)
                          .add(38 * 45 + 13, 11);
    // The pairs spell A%, B% and %D, so the doubled percent sign straddles two groups: the lone
    // one becomes 0x1D, the double one a single %.
    const Ref<DecoderResult> result = parse(bits);
    // The literal is split because B is a hex digit and would otherwise be taken into the \x1D
    // escape.
    EXPECT_EQ(textOf(result), "A\x1D" "B%D");
}

TEST(QrBitStream, ByteSegmentsAreLabelledByEciOrByGuess) {
    // The first segment starts with the UTF-8 byte order mark, the second is plain ASCII. Segment
    // ends are exclusive and count bytes, the mark's three included.
    const Ref<DecoderResult> guessed = parse(Bits()
                                                 .add(4, 4).add(4, 8).add(0xEF, 8).add(0xBB, 8).add(0xBF, 8).add(0x41, 8)
                                                 .add(4, 4).add(3, 8).add(0x41, 8).add(0x42, 8).add(0x43, 8));
    ASSERT_TRUE(guessed);
    EXPECT_EQ(segmentsOf(guessed), (std::vector<EncodingSegment>{{"UTF-8", 0, 4}, {"ISO8859-1", 4, 7}}));
    ASSERT_EQ(guessed->getByteSegments()->size(), 2);
    EXPECT_EQ(guessed->getByteSegments()[1]->values(), (std::vector<char>{'A', 'B', 'C'}));

    // The leading bits of the first byte give the length of the ECI number: 26 takes one byte, 170
    // two (0x80, 170) and 4 three (0xC0, then 16 bits).
    const Ref<DecoderResult> eci = parse(Bits()
                                             .add(7, 4).add(26, 8).add(4, 4).add(1, 8).add('x', 8)
                                             .add(7, 4).add(0x80, 8).add(170, 8).add(4, 4).add(1, 8).add('y', 8)
                                             .add(7, 4).add(0xC0, 8).add(4, 16).add(4, 4).add(1, 8).add('z', 8));
    ASSERT_TRUE(eci);
    EXPECT_EQ(textOf(eci), "xyz");
    EXPECT_EQ(segmentsOf(eci),
              (std::vector<EncodingSegment>{{"UTF8", 0, 1}, {"ASCII", 1, 2}, {"ISO8859_2", 2, 3}}));

    // An ECI number without a known character set fails the whole parse, as do a first byte
    // starting with 111 and a byte count larger than the data left.
    EXPECT_FALSE(parse(Bits().add(7, 4).add(14, 8).add(4, 4).add(1, 8).add('x', 8)));
    EXPECT_FALSE(parse(Bits().add(7, 4).add(0xE0, 8).add(0, 16)));
    EXPECT_FALSE(parse(Bits().add(4, 4).add(5, 8).add('x', 8)));
}

TEST(QrBitStream, KanjiAndHanziBecomeDoubleByteCodes) {
    // A 13-bit value is split by 0xC0 into two bytes and offset by 0x8140, or by 0xC140 for the
    // upper range: 0x1740 is 31 * 0xC0, giving 0x1F00 + 0xC140 = 0xE040.
    const Ref<DecoderResult> kanji = parse(Bits().add(8, 4).add(2, 8).add(0, 13).add(0x1740, 13));
    EXPECT_EQ(textOf(kanji), "\x81\x40\xE0\x40");
    EXPECT_EQ(segmentsOf(kanji), (std::vector<EncodingSegment>{{"SHIFT_JIS", 0, 4}}));
    EXPECT_FALSE(parse(Bits().add(8, 4).add(3, 8).add(0, 13)));

    const Ref<DecoderResult> hanzi = parse(Bits().add(13, 4).add(1, 4).add(1, 8).add(0, 13));
    EXPECT_EQ(textOf(hanzi), "\xA1\xA1");
    EXPECT_EQ(segmentsOf(hanzi), (std::vector<EncodingSegment>{{"GBK", 0, 2}}));
    // Another subset skips only the count; the next indicator follows at once.
    EXPECT_EQ(textOf(parse(Bits().add(13, 4).add(2, 4).add(5, 8).add(1, 4).add(1, 10).add(7, 4))), "7");
}

TEST(QrBitStream, HeadersAndEndings) {
    // Structured append is consumed, not kept.
    const Ref<DecoderResult> appended = parse(Bits().add(3, 4).add(0x1234, 16).add(1, 4).add(1, 10).add(3, 4));
    ASSERT_TRUE(appended);
    EXPECT_EQ(textOf(appended), "3");
    EXPECT_EQ(appended->getStructuredAppendSequence(), -1);
    EXPECT_EQ(appended->getStructuredAppendParity(), -1);
    // Even with the padding only 12 bits follow the indicator, short of the 16 the header takes.
    EXPECT_FALSE(parse(Bits().add(3, 4).add(0x12, 8)));
    // Fewer than four bits left end the stream; so does a terminator, whatever follows.
    EXPECT_EQ(textOf(parse(Bits().add(1, 4).add(2, 10).add(42, 7).add(5, 3))), "42");
    EXPECT_EQ(textOf(parse(Bits().add(1, 4).add(1, 10).add(4, 4).add(0, 4).add(0xF, 4))), "4");
    EXPECT_FALSE(parse(Bits().add(6, 4)));
    // A stream that holds just a terminator is still a result, not a failure.
    EXPECT_EQ(parse(Bits().add(0, 4))->getECLevel(), "M");
}

// M1 to M4 have indicators of 0, 1, 2 and 3 bits; the terminators of M1 to M3 are 3, 5 and 7 zeros
// long.
TEST(MicroQrBitStream, IndicatorAndTerminatorLengthsFollowTheVersion) {
    // M1: always numeric, 3-bit count, 3-bit terminator.
    EXPECT_EQ(textOf(parseMicro(Bits().add(2, 3).add(42, 7).add(0, 3), 1)), "42");
    // M2: 1-bit indicator; a shortened terminator at the end is fine.
    EXPECT_EQ(textOf(parseMicro(Bits().add(1, 1).add(2, 3).add(2024, 11).add(0, 2), 2)), "::");
    // Numeric counts take 4 bits here and alphanumeric ones 3; the value 10 is the letter A.
    EXPECT_EQ(textOf(parseMicro(Bits().add(0, 1).add(1, 4).add(9, 4).add(1, 1).add(1, 3).add(10, 6), 2)), "9A");
    // A run of terminator-length zeros ends the stream whatever follows.
    EXPECT_EQ(textOf(parseMicro(Bits().add(0, 1).add(1, 4).add(9, 4).add(0, 5).add(0x1F, 5), 2)), "9");
    // M3: 2-bit indicator, byte mode with a 4-bit count.
    EXPECT_EQ(textOf(parseMicro(Bits().add(2, 2).add(2, 4).add('h', 8).add('i', 8).add(0, 7), 3)), "hi");
    // M4: Kanji running past the end fails.
    EXPECT_FALSE(parseMicro(Bits().add(3, 3).add(3, 4).add(0, 13), 4));
}

TEST(DataBlocks, VersionFiveQInterleavesFourBlocks) {
    // 2 blocks of 15 and 2 of 16 data codewords, 18 check codewords each.
    const Version& version = *Version::getVersionForNumber(5);
    // 2 * 15 + 2 * 16 + 4 * 18 = 134 codewords.
    ArrayRef<char> raw(134);
    // Data column k holds codeword k of every block in turn; the 16th data codeword of the longer
    // blocks follows, then the check codewords column by column.
    std::vector<std::vector<int>> expected(4);
    // Each raw codeword holds its own position, so the expected blocks are lists of positions:
    // block 0 gets 0, 4, ..., 56, then 62, 66, ..., 130.
    int next = 0;
    for (int k = 0; k < 15; ++k)
        for (int b = 0; b < 4; ++b)
            expected[size_t(b)].push_back(next++);
    // Positions 60 and 61 go to the two longer blocks, which come last.
    for (int b = 2; b < 4; ++b)
        expected[size_t(b)].push_back(next++);
    for (int k = 0; k < 18; ++k)
        for (int b = 0; b < 4; ++b)
            expected[size_t(b)].push_back(next++);
    for (int i = 0; i < 134; ++i)
        raw[i] = char(i);

    const auto blocks = DataBlock::getDataBlocks(raw, version, ErrorCorrectionLevel::Q);
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), 4u);
    for (size_t b = 0; b < 4; ++b) {
        const Ref<DataBlock>& block = (*blocks)[b];
        EXPECT_EQ(block->getNumDataCodewords(), b < 2 ? 15 : 16);
        std::vector<int> got;
        // Positions above 127 turn negative where char is signed, so they are read back as
        // unsigned.
        for (const char c : block->getCodewords()->values())
            got.push_back(static_cast<unsigned char>(c));
        EXPECT_EQ(got, expected[b]) << "block " << b;
    }
    // One codeword too few for the version is refused.
    EXPECT_FALSE(DataBlock::getDataBlocks(ArrayRef<char>(133), version, ErrorCorrectionLevel::Q));
}

// Whatever the codewords, parsing ends in a result or a failure, never outside its data (the
// sanitizer build checks the reads).
TEST(QrBitStream, RandomCodewordsNeverReadPastTheData) {
    // The fixed seed repeats the same streams on every run.
    std::mt19937 random(23);
    int parsed = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // Lengths run from 0 to 39, so empty input is tried too.
        ArrayRef<char> bytes(int(random() % 40));
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(random());
        // One version from each of the three ranges with different count lengths. As 3 and 4 share
        // no factor, each is also paired with every Micro QR version over the trials.
        const int version = std::array{1, 10, 27}[size_t(trial % 3)];
        const Ref<DecoderResult> qr =
            DecodedBitStreamParser::decode(bytes, *Version::getVersionForNumber(version), ErrorCorrectionLevel::L);
        const Ref<DecoderResult> micro = DecodedBitStreamParser::decodeMicro(
            bytes, *MicroQrVersion::getVersionForNumber(1 + trial % 4), ErrorCorrectionLevel::L);
        parsed += (qr ? 1 : 0) + (micro ? 1 : 0);
        if (qr) {
            EXPECT_EQ(qr->getRawBytes(), bytes);
        }
    }
    // Without this the test would also pass if every stream were refused.
    EXPECT_GT(parsed, 0);
}
