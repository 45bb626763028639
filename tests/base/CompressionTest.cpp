/*
 * Checks the compressor and decompressor against each other and against the zlib format, including
 * damaged, oversized, empty and null input. Both classes are built over a caller's pointer and
 * size, work in run(), and hand out their result through output() and outputSize(). The helpers
 * wrap that sequence and copy the result into a vector, so it outlives the algorithm object. A
 * failed decompression becomes nullopt, which lets one comparison cover both success and content.
 */
#include "base/KbCompressData.h"
#include "base/KbDecompressData.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes randomBytes(size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(generator());
    return bytes;
}

// Call this after a successful run, since output() is null before one.
Bytes outputOf(const KbByteBufferAlgorithm& algorithm) {
    return Bytes(algorithm.output(), algorithm.output() + algorithm.outputSize());
}

Bytes compressed(const Bytes& data) {
    KbCompressData compress(data.data(), data.size());
    EXPECT_TRUE(compress.run());
    return outputOf(compress);
}

std::optional<Bytes> decompressed(const Bytes& data) {
    KbDecompressData decompress(data.data(), data.size());
    if (!decompress.run())
        return std::nullopt;
    return outputOf(decompress);
}

TEST(Compression, RoundTrip) {
    Bytes text(100000);
    // The literal has eight characters before its terminating zero, so i % 8 stays inside them; i
    // = 9 gives 'a'.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>("barcode "[i % 8]);
    // One byte, data that hardly compresses, very repetitive data, and a size exactly at the
    // decompressor's capacity, which must still fit.
    const Bytes cases[] = {Bytes{42}, randomBytes(65536, 1), text,
                           Bytes(KbDecompressData::defaultCapacity, 7)};
    for (const Bytes& data : cases) {
        const Bytes packed = compressed(data);
        EXPECT_EQ(decompressed(packed), data) << data.size() << " bytes";
    }
    KbCompressData compress(text.data(), text.size());
    ASSERT_TRUE(compress.run());
    EXPECT_TRUE(compress.hasValidParameters());
    // 100000 / 50 allows 2000 bytes, which a text repeating every eight bytes stays below.
    EXPECT_LT(compress.outputSize(), text.size() / 50);
}

// A zlib stream written by another zlib user.
TEST(Compression, ReadsTheZlibFormat) {
    // Two header bytes, the deflate data, then the Adler-32 with its high byte first. Its low half
    // is 1 plus the sum of the text's bytes: 1 + 1160 = 1161 = 0x0489.
    const Bytes stream = {0x78, 0x9c, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0xd7, 0x51, 0x28,
                          0xcf, 0x2f, 0xca, 0x49, 0x01, 0x00, 0x1d, 0x54, 0x04, 0x89};
    const std::string text = "hello, world";
    EXPECT_EQ(decompressed(stream), Bytes(text.begin(), text.end()));
    const Bytes packed = compressed(Bytes(text.begin(), text.end()));
    // Two header bytes and four checksum bytes are the least a stream can have.
    ASSERT_GE(packed.size(), 6u);
    EXPECT_EQ(packed[0], 0x78);  // deflate, 32 KiB window
    // The header read as a big-endian number must be a multiple of 31; for 0x78 0x9c it is 30876 =
    // 31 * 996.
    EXPECT_EQ((packed[0] * 256 + packed[1]) % 31, 0);
}

TEST(Compression, CorruptOrTruncatedDataIsAFailure) {
    const Bytes original = randomBytes(5000, 2);
    const Bytes packed = compressed(original);
    ASSERT_GT(packed.size(), 6u);
    Bytes flipped = packed;
    flipped[flipped.size() / 2] ^= 0x10;
    Bytes badChecksum = packed;
    badChecksum[packed.size() - 1] ^= 0x01;  // last byte of the Adler-32
    const Bytes cases[] = {
        flipped,
        badChecksum,
        Bytes(packed.begin(), packed.end() - 1),
        Bytes(packed.begin(), packed.begin() + packed.size() / 2),
        Bytes(packed.begin(), packed.begin() + 2),
        Bytes{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'},
    };
    for (const Bytes& data : cases)
        EXPECT_EQ(decompressed(data), std::nullopt) << data.size() << " bytes";
}

TEST(Compression, AFailedRunKeepsTheEarlierOutput) {
    Bytes input = compressed(Bytes(300, 9));
    KbDecompressData decompress(input.data(), input.size());
    EXPECT_EQ(decompress.output(), nullptr);
    EXPECT_FALSE(decompress.hasValidParameters());
    ASSERT_TRUE(decompress.run());
    EXPECT_TRUE(decompress.hasValidParameters());
    // The second last byte belongs to the checksum, so the fault shows only after the data has
    // been decoded. The 300 bytes of the first run must survive even that late failure.
    input[input.size() - 2] ^= 0xFF;  // the input is read in place, so this damages it
    EXPECT_FALSE(decompress.run());
    EXPECT_EQ(outputOf(decompress), Bytes(300, 9));
}

TEST(Compression, DataBeyondTheCapacityIsAFailure) {
    // A single repeated value packs into a small stream, so it is the size of the output that
    // makes the run fail.
    const Bytes large(KbDecompressData::defaultCapacity + 4096, 3);
    const Bytes packed = compressed(large);
    KbDecompressData capped(packed.data(), packed.size());
    EXPECT_FALSE(capped.run());
}

TEST(Compression, InputChecks) {
    const uint8_t byte = 1;
    EXPECT_FALSE(KbCompressData(nullptr, 5).hasValidInput());
    EXPECT_FALSE(KbCompressData(&byte, 0).hasValidInput());
    // One byte cannot be a whole stream, but the input check accepts it; judging the content is
    // left to run().
    EXPECT_TRUE(KbDecompressData(&byte, 1).hasValidInput());
    KbCompressData empty(&byte, 0);
    EXPECT_FALSE(empty.run());
    EXPECT_FALSE(empty.hasValidParameters());
    KbDecompressData missing(nullptr, 5);
    EXPECT_FALSE(missing.run());
    EXPECT_FALSE(missing.hasValidParameters());
}

}  // namespace
