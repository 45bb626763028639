/*
 * Implements byte arrays and lists of encoding ranges as small structs passed by value, and
 * converts bytes to UTF-8 with the two together. Ownership of bytes travels in the flags, so
 * freeing a borrowed array does nothing, while the ranges of an encoding array are always heap
 * memory of their own.
 */
#include "korvane/kv_barcode.h"

#include "base/KbRequireArgument.h"
#include "base/KbTextEncoding.h"
#include "capi/KvAllocation.h"
#include "capi/KvBoundary.h"
#include "capi/KvEncodingArrays.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr KvByteArray kEmptyByteArray{nullptr, 0, 0};

// An owning copy with a NUL after the bytes; empty when the memory cannot be had.
KvByteArray ownedCopy(const std::string& bytes) {
    const char* copy = kvMallocCopy(bytes);
    if (copy == nullptr)
        return kEmptyByteArray;
    return {reinterpret_cast<const uint8_t*>(copy), static_cast<uint32_t>(bytes.size()), KV_BYTE_ARRAY_OWNED};
}

} // namespace

KvEncodingArray kv_encoding_array_new(uint32_t size) {
    // calloc keeps every range empty until it is assigned; size 0 still gives a pointer kv_free accepts.
    auto* ranges = static_cast<KvEncodingRange*>(std::calloc(size == 0 ? 1 : size, sizeof(KvEncodingRange)));
    // A failed allocation reports size 0, so index checks and loops over the size never touch the
    // null pointer.
    if (ranges == nullptr)
        return {nullptr, 0};
    return {ranges, size};
}

void kv_encoding_array_assign(KvEncodingArray* array, uint32_t index, const char* encoding, int32_t start,
                              int32_t end) {
    kbRequireArgument(array, __func__, "array");
    // An index past the end is ignored. The encoding pointer is stored as it is, so the name must
    // outlive the array.
    if (index < array->size)
        array->ranges[index] = {encoding, start, end};
}

std::optional<std::vector<KbEncodingRange>> kvEncodingRanges(KvEncodingArray array) {
    std::vector<KbEncodingRange> ranges;
    ranges.reserve(array.size);
    for (uint32_t i = 0; i < array.size; ++i) {
        const KvEncodingRange& range = array.ranges[i];
        // One bad range rejects the whole list, including a range never assigned, whose name is
        // still null. Negative ends are caught before the cast, which would turn -1 into 2^64 - 1.
        if (range.encoding == nullptr || range.start < 0 || range.end < 0)
            return std::nullopt;
        ranges.push_back({range.encoding, static_cast<uint64_t>(range.start), static_cast<uint64_t>(range.end)});
    }
    return ranges;
}

extern "C" {

// Nothing is copied. Passing KV_BYTE_ARRAY_OWNED lets kv_byte_array_free call free on data, which
// must then come from malloc.
KvByteArray kv_byte_array_new(const uint8_t* data, uint32_t size, uint32_t flags) { return {data, size, flags}; }

void kv_byte_array_free(KvByteArray array) {
    if (array.data != nullptr && (array.flags & KV_BYTE_ARRAY_OWNED) != 0)
        std::free(const_cast<uint8_t*>(array.data));
}

uint32_t kv_byte_array_get_size(KvByteArray array) { return array.size; }

const uint8_t* kv_byte_array_get_data(KvByteArray array) { return array.data; }

const char* kv_byte_array_get_string(KvByteArray array) { return reinterpret_cast<const char*>(array.data); }

KvByteArray kv_byte_array_convert_to_utf8(KvByteArray bytes, KvEncodingArray encodings) {
    return kvNoThrow(kEmptyByteArray, [&] {
        // Null data counts as empty whatever the size says.
        const std::string_view data(reinterpret_cast<const char*>(bytes.data), bytes.data != nullptr ? bytes.size : 0);
        const std::optional<std::vector<KbEncodingRange>> ranges = kvEncodingRanges(encodings);
        std::string utf8;
        // A failed conversion and an empty text give the same empty array, with nothing to free.
        if (!ranges || !kbConvertToUtf8(*ranges, data, utf8) || utf8.empty())
            return kEmptyByteArray;
        return ownedCopy(utf8);
    });
}

// Frees the ranges but not the encoding names they point to.
void kv_encoding_array_free(KvEncodingArray array) { std::free(array.ranges); }

uint32_t kv_encoding_array_get_size(KvEncodingArray array) { return array.size; }

KvEncodingRange kv_encoding_array_get_item_at(KvEncodingArray array, uint32_t index) {
    if (index >= array.size)
        return {nullptr, 0, 0};
    return array.ranges[index];
}

} // extern "C"
