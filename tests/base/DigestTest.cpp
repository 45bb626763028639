/*
 * Compares the digest, hex and Base64 functions with published test vectors and checks how they
 * treat unusual input. It also covers a wrapper that offers a memory buffer as an input stream.
 * The digest functions take a pointer and a size, so messages are kept as strings that know their
 * length. Invalid hex or Base64 text raises no error: the decoders return an empty string or
 * substitute zeros.
 */
#include "base/KbBase64.h"
#include "base/KbBinaryContentWrapper.h"
#include "base/KbDigest.h"
#include "base/KbHex.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// One million is 64 * 15625, so with 64-byte blocks the padding fills a block of its own; with the
// 128-byte blocks of SHA-512 the message ends half way through a block.
const std::string millionA(1000000, 'a');

struct DigestCase {
    std::string message;
    const char* hex;
};

// RFC 1321, appendix A.5.
TEST(Digest, Md5TestSuite) {
    // The 62-character message fits in one 64-byte block, but its padding byte and 8-byte length
    // do not (62 + 1 + 8 = 71), so a second block is needed. The 80-character one crosses the
    // block border itself.
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const DigestCase& c : cases)
        EXPECT_EQ(kbMd5Hex(c.message.data(), c.message.size()), c.hex) << c.message;
}

// FIPS 180 examples; the empty message from the same definitions.
TEST(Digest, ShaExamples) {
    // 56 bytes: with the padding byte and the 8-byte length that makes 65, one more than a block
    // holds.
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    // The same situation for SHA-512: 112 bytes, a padding byte and a 16-byte length make 129,
    // against a block of 128.
    const std::string twoBlocks512 =
        "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
        "lmnopqrsmnopqrstnopqrstu";
    const DigestCase sha1[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {twoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {millionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    const DigestCase sha256[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {twoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {millionA, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    const DigestCase sha512[] = {
        {"", "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
             "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {"abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {twoBlocks512, "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
                       "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
        {millionA, "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
                   "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    };
    for (const DigestCase& c : sha1)
        EXPECT_EQ(kbSha1Hex(c.message.data(), c.message.size()), c.hex) << c.message.size();
    for (const DigestCase& c : sha256)
        EXPECT_EQ(kbSha256Hex(c.message.data(), c.message.size()), c.hex) << c.message.size();
    for (const DigestCase& c : sha512) {
        EXPECT_EQ(kbSha512Hex(c.message.data(), c.message.size()), c.hex) << c.message.size();
        // The raw form writes kbSha512Size bytes into the caller's array and must agree with the
        // hex form.
        uint8_t raw[kbSha512Size];
        ASSERT_TRUE(kbSha512(c.message.data(), c.message.size(), raw));
        EXPECT_EQ(kbToHex(raw, sizeof raw), c.hex);
    }
    // A null pointer is accepted when the size is 0 and gives the digest of the empty message.
    EXPECT_EQ(kbMd5Hex(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Hex, BytesToTextAndBack) {
    const uint8_t bytes[] = {0x00, 0x0A, 0xFF};
    EXPECT_EQ(kbToHex(bytes, 3), "000aff");
    EXPECT_EQ(kbToHex(bytes, 0), "");
    // The byte 0x80 must be treated as unsigned, or sign extension would spoil its two digits.
    EXPECT_EQ(kbStringToHex(std::string("\x01\x80z", 3)), "01807a");
    EXPECT_EQ(kbHexToBytes("0aFf"), std::string("\x0A\xFF", 2));
    // An odd number of digits gives an empty result, while a character that is no hex digit counts
    // as 0: "g1" becomes the byte 0x01.
    EXPECT_EQ(kbHexToBytes("abc"), "");
    EXPECT_EQ(kbHexToBytes("zz"), std::string(1, '\0'));
    EXPECT_EQ(kbHexToBytes("g1"), std::string(1, '\x01'));
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(kbHexToBytes(kbStringToHex(all)), all);
}

// RFC 4648, section 10.
TEST(Base64, TestVectors) {
    struct Case { const char* bytes; const char* text; };
    for (const Case& c : {Case{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(KbBase64::encode(std::string_view(c.bytes)), c.text);
        EXPECT_EQ(KbBase64::decode(c.text), c.bytes);
    }
    // The bits split into 62, 63, 60 and 0, which reaches the two last characters of the alphabet,
    // '+' and '/'.
    const uint8_t binary[] = {0xFB, 0xFF, 0x00};
    EXPECT_EQ(KbBase64::encode(binary, 3), "+/8A");
    EXPECT_EQ(KbBase64::encode(nullptr, 0), "");
}

TEST(Base64, WhiteSpaceIsIgnoredAndInvalidTextGivesNothing) {
    EXPECT_EQ(KbBase64::decode(" Zm9v\r\nYmFy\t\n"), "foobar");
    EXPECT_EQ(KbBase64::decode("Zm\v9vY\fg=="), "foob");
    // A foreign character, the '-' of the URL-safe alphabet, too little padding, a lone character,
    // data after the padding and padding in front. The valid part before the fault is not returned
    // either.
    for (const char* invalid : {"Zm9v!mFy", "Zm9-", "Zg=", "Z", "Zg==Zg==", "=Zg="})
        EXPECT_EQ(KbBase64::decode(invalid), "") << invalid;
}

TEST(BinaryContentWrapper, StreamsTheBytesInPlace) {
    // The explicit length is needed because the data contains a zero byte, where a C string would
    // end.
    const std::string data("line one\n\x00\xFF tail", 15);
    KbBinaryContentWrapper wrapper(data.data(), data.size());
    // A copy shares the stream and its position with the original: the line read through the copy
    // is gone when the wrapper is read below.
    const KbBinaryContentWrapper copy = wrapper;
    std::string first;
    std::getline(copy.stream(), first);
    EXPECT_EQ(first, "line one");
    const std::string rest((std::istreambuf_iterator<char>(wrapper.stream())),
                           std::istreambuf_iterator<char>());
    // The 0xFF byte has to arrive as 255; taken for the end-of-file value, it would cut the rest
    // short.
    EXPECT_EQ(rest, data.substr(9));
    EXPECT_EQ(wrapper.stream().get(), std::char_traits<char>::eof());
    // The stream can only be read forwards; a seek reports -1.
    EXPECT_EQ(wrapper.stream().rdbuf()->pubseekpos(0), std::streampos(-1));
}

TEST(BinaryContentWrapper, EmptyBufferIsAtEndAtOnce) {
    KbBinaryContentWrapper wrapper(nullptr, 0);
    EXPECT_EQ(wrapper.stream().peek(), std::char_traits<char>::eof());
    EXPECT_TRUE(wrapper.stream().eof());
}

}  // namespace
