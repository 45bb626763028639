/*
 * Exercises the small array types of the barcode interface: byte arrays that borrow or own their
 * data, encoding arrays that say which bytes are in which character set, and reference-counted
 * string arrays. The conversion tests join the first two: ranges and borrowed bytes go in, and an
 * owned UTF-8 array comes out, which the test has to free.
 */
#include "korvane/kv_barcode.h"

#include "capi/KvEncodingArrays.h"
#include "capi/KvHandles.h"
#include "capi/KvStringArrayImpl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Range {
    const char* encoding;
    int32_t start;
    int32_t end;
};

// An encoding array as the barcode accessors build one, freed with the test.
class Conversion : public ::testing::Test {
protected:
    ~Conversion() override { kv_encoding_array_free(encodings_); }

    // Returns an array the caller frees. The ranges stay in encodings_ until the next call or the
    // end of the test, so a test can convert several times.
    KvByteArray convert(const std::string& bytes, std::vector<Range> ranges) {
        kv_encoding_array_free(encodings_);
        encodings_ = kv_encoding_array_new(static_cast<uint32_t>(ranges.size()));
        for (uint32_t i = 0; i < ranges.size(); ++i)
            kv_encoding_array_assign(&encodings_, i, ranges[i].encoding, ranges[i].start, ranges[i].end);
        const KvByteArray input =
            kv_byte_array_new(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), 0);
        return kv_byte_array_convert_to_utf8(input, encodings_);
    }

    KvEncodingArray encodings_{nullptr, 0};
};

std::string textOf(KvByteArray array) { return std::string(kv_byte_array_get_string(array), array.size); }

}  // namespace

TEST_F(Conversion, ConvertsEachRangeInOrder) {
    KvByteArray utf8 = convert("12345", {{"UTF-8", 0, 5}});
    EXPECT_EQ(textOf(utf8), "12345");
    EXPECT_EQ(utf8.flags, 1u);
    // One past the counted size: the converted text is followed by a terminator.
    EXPECT_EQ(kv_byte_array_get_data(utf8)[5], '\0');
    kv_byte_array_free(utf8);

    // Latin-1 0xE9 0xFC is "éü", two bytes each in UTF-8.
    utf8 = convert("\xE9\xFC" "ab", {{"ISO-8859-1", 0, 2}, {"UTF-8", 2, 4}});
    EXPECT_EQ(textOf(utf8), "\xC3\xA9\xC3\xBC" "ab");
    EXPECT_EQ(kv_byte_array_get_size(utf8), 6u);
    kv_byte_array_free(utf8);

    // Ranges are half-open and used in the order given, not sorted: bytes 2 and 3 give "cd", byte
    // 0 gives "a", and byte 1, in no range, is dropped.
    utf8 = convert("abcd", {{"ASCII", 2, 4}, {"ASCII", 0, 1}});
    EXPECT_EQ(textOf(utf8), "cda");
    kv_byte_array_free(utf8);
}

TEST_F(Conversion, AnyBadRangeFailsTheWholeConversion) {
    // The third case starts with a good range, yet its output is discarded too, and having no
    // ranges at all is a failure and not an empty text.
    const std::vector<std::vector<Range>> cases = {
        {{"UTF-8", 2, 2}},
        {{"UTF-8", 0, 6}},
        {{"UTF-8", 0, 2}, {"NO-SUCH-CHARSET", 2, 4}},
        {{"UTF-8", -1, 2}},
        {{nullptr, 0, 2}},
        {},
    };
    for (const auto& ranges : cases) {
        const KvByteArray utf8 = convert("12345", ranges);
        EXPECT_EQ(utf8.data, nullptr);
        EXPECT_EQ(utf8.size, 0u);
        EXPECT_EQ(utf8.flags, 0u);
    }
    // 0xFF cannot occur in UTF-8, so input already declared as UTF-8 is still validated.
    const KvByteArray invalid = convert("\xFF\xFE", {{"UTF-8", 0, 2}});
    EXPECT_EQ(invalid.data, nullptr);
}

TEST(EncodingArrays, HoldTheirRangesAndIgnoreOutOfRangeIndexes) {
    KvEncodingArray array = kv_encoding_array_new(2);
    ASSERT_EQ(kv_encoding_array_get_size(array), 2u);
    kv_encoding_array_assign(&array, 1, "UTF-8", 3, 7);
    kv_encoding_array_assign(&array, 2, "ASCII", 0, 1);
    const KvEncodingRange range = kv_encoding_array_get_item_at(array, 1);
    EXPECT_STREQ(range.encoding, "UTF-8");
    EXPECT_EQ(range.start, 3);
    EXPECT_EQ(range.end, 7);
    // A slot that was not assigned reads like an index out of range: its encoding is null.
    EXPECT_EQ(kv_encoding_array_get_item_at(array, 0).encoding, nullptr);
    EXPECT_EQ(kv_encoding_array_get_item_at(array, 2).encoding, nullptr);
    kv_encoding_array_free(array);

    const KvEncodingArray empty = kv_encoding_array_new(0);
    EXPECT_EQ(kv_encoding_array_get_size(empty), 0u);
    kv_encoding_array_free(empty);
}

TEST(ByteArrays, OnlyOwningArraysAreFreed) {
    const uint8_t bytes[] = {1, 2, 3};
    const KvByteArray borrowed = kv_byte_array_new(bytes, 3, 0);
    EXPECT_EQ(kv_byte_array_get_data(borrowed), bytes);
    EXPECT_EQ(kv_byte_array_get_size(borrowed), 3u);
    kv_byte_array_free(borrowed);
    EXPECT_EQ(bytes[2], 3);
    auto* owned = static_cast<uint8_t*>(std::malloc(2));
    // The flag hands the malloc buffer to the array, so there is no separate free; an owning array
    // of null must be accepted as well.
    kv_byte_array_free(kv_byte_array_new(owned, 2, KV_BYTE_ARRAY_OWNED));
    kv_byte_array_free(kv_byte_array_new(nullptr, 0, KV_BYTE_ARRAY_OWNED));
}

TEST(StringArrays, HandOutBorrowedStrings) {
    auto* impl = new KvStringArrayImpl({"mirrored", "full_ascii"});
    impl->retain();
    KvOpaqueStringArray* array = kvHandle<KvOpaqueStringArray>(impl);
    EXPECT_EQ(kv_string_array_get_size(array), 2u);
    EXPECT_STREQ(kv_string_array_get_item_at(array, 1), "full_ascii");
    EXPECT_EQ(kv_string_array_get_item_at(array, 2), nullptr);
    kv_string_array_retain(array);
    // One reference from impl->retain() and one through the interface; the two releases below pair
    // with them, and impl must not be used after the second.
    EXPECT_EQ(impl->referenceCount(), 2);
    kv_string_array_release(array);
    kv_string_array_release(array);
    kv_string_array_release(nullptr);
}
