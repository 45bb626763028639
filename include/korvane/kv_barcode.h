/* Barcodes and the arrays that carry them, their data and their names. */
#ifndef KORVANE_KV_BARCODE_H
#define KORVANE_KV_BARCODE_H

#include "korvane/kv_common.h"
#include "korvane/kv_symbology.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How a code is part of a GS1 composite. */
typedef uint32_t KvCompositeFlag;
enum {
    KV_COMPOSITE_FLAG_NONE = 0x0,
    KV_COMPOSITE_FLAG_UNKNOWN = 0x1,
    KV_COMPOSITE_FLAG_LINKED = 0x2,
    KV_COMPOSITE_FLAG_GS1_TYPE_A = 0x4,
    KV_COMPOSITE_FLAG_GS1_TYPE_B = 0x8,
    KV_COMPOSITE_FLAG_GS1_TYPE_C = 0x10
};

/* Bytes [start, end) of a code's data are in the character set named by encoding
 * (a name the platform's converter knows, such as "UTF-8" or "ISO-8859-1"). */
typedef struct KvEncodingRange {
    const char* encoding;
    int32_t start;
    int32_t end;
} KvEncodingRange;

/* An allocated array of ranges, freed with kv_encoding_array_free. */
typedef struct KvEncodingArray {
    KvEncodingRange* ranges;
    uint32_t size;
} KvEncodingArray;

/* Byte arrays. No argument is checked. */

KvByteArray kv_byte_array_new(const uint8_t* data, uint32_t size, uint32_t flags);

/* Frees the bytes of an owning array; a borrowed or empty one is left alone. The
 * record must not be used afterwards. */
void kv_byte_array_free(KvByteArray array);

uint32_t kv_byte_array_get_size(KvByteArray array);
const uint8_t* kv_byte_array_get_data(KvByteArray array);

/* The bytes as characters; NUL-terminated only when the array owns them. */
const char* kv_byte_array_get_string(KvByteArray array);

/* The bytes of every range converted from its character set to UTF-8, in the order of
 * the ranges; bytes outside every range are left out. An owning array, or
 * {null, 0, 0} when a range is empty or reaches past the bytes, a character set is
 * unknown, the bytes are not valid in it, or the result is empty. */
KvByteArray kv_byte_array_convert_to_utf8(KvByteArray bytes, KvEncodingArray encodings);

/* Encoding arrays. The names are not freed; they belong to the barcode. */

void kv_encoding_array_free(KvEncodingArray array);
uint32_t kv_encoding_array_get_size(KvEncodingArray array);

/* The range at index; {null, 0, 0} when index is not below the size. */
KvEncodingRange kv_encoding_array_get_item_at(KvEncodingArray array, uint32_t index);

/* String arrays. */

void kv_string_array_retain(KvOpaqueStringArray* array);
void kv_string_array_release(KvOpaqueStringArray* array);
uint32_t kv_string_array_get_size(const KvOpaqueStringArray* array);

/* The string at index, borrowed; null when index is not below the size. */
const char* kv_string_array_get_item_at(const KvOpaqueStringArray* array, uint32_t index);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_BARCODE_H */
