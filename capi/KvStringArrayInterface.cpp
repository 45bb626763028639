/*
 * Gives C callers counted access to an immutable list of strings.
 */
#include "korvane/kv_barcode.h"

#include "capi/KvBoundary.h"
#include "capi/KvStringArrayImpl.h"

extern "C" {

void kv_string_array_retain(KvOpaqueStringArray* array) { kvRetain(array, __func__, "array"); }

void kv_string_array_release(KvOpaqueStringArray* array) { kvRelease(array); }

uint32_t kv_string_array_get_size(const KvOpaqueStringArray* array) {
    const KvHeld held(array, __func__, "array");
    return static_cast<uint32_t>(held->strings().size());
}

// The text belongs to the array and must not be freed or used after the array is gone. An index at
// or past the size gives null.
const char* kv_string_array_get_item_at(const KvOpaqueStringArray* array, uint32_t index) {
    const KvHeld held(array, __func__, "array");
    const auto& strings = held->strings();
    return index < strings.size() ? strings[index].c_str() : nullptr;
}

} // extern "C"
