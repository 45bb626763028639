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

/* Barcodes: a code found in a frame, recognized (decoded) or only localized. Data,
 * encoding names and array items are borrowed from their barcode or array. */

void kv_barcode_retain(KvOpaqueBarcode* barcode);
void kv_barcode_release(KvOpaqueBarcode* barcode);

/* True when the code was decoded. The data accessors give neutral results for a code
 * that was only localized: no data, no encodings, symbology 0, composite flag
 * KV_COMPOSITE_FLAG_UNKNOWN, symbol count -1, false. */
bool kv_barcode_is_recognized(const KvOpaqueBarcode* barcode);

/* The decoded bytes (not NUL-terminated), borrowed; {null, 0, 0} without data. */
KvByteArray kv_barcode_get_data(const KvOpaqueBarcode* barcode);

/* One range per character set of the data, in order; the names are borrowed from the
 * barcode. Freed with kv_encoding_array_free. */
KvEncodingArray kv_barcode_get_data_encoding(const KvOpaqueBarcode* barcode);

/* The data converted to UTF-8 by its encodings (see kv_byte_array_convert_to_utf8);
 * freed with kv_byte_array_free. */
KvByteArray kv_barcode_convert_data_to_utf8(const KvOpaqueBarcode* barcode);

KvSymbology kv_barcode_get_symbology(const KvOpaqueBarcode* barcode);
bool kv_barcode_is_gs1_data_carrier(const KvOpaqueBarcode* barcode);
KvCompositeFlag kv_barcode_get_composite_flag(const KvOpaqueBarcode* barcode);
bool kv_barcode_is_color_inverted(const KvOpaqueBarcode* barcode);

/* The number of symbols of the decoded code; -1 without any. */
int32_t kv_barcode_get_symbol_count(const KvOpaqueBarcode* barcode);

/* The corners of where the code was found, refined by its reader when it did so; all
 * zero for a code without a location. */
KvQuadrilateral kv_barcode_get_location(const KvOpaqueBarcode* barcode);

/* The label of the location the code was found at (not of a refined one); -2 without
 * a location. */
int32_t kv_barcode_location_get_label(const KvOpaqueBarcode* barcode);

/* The number of the frame that reported the code. */
uint32_t kv_barcode_get_frame_id(const KvOpaqueBarcode* barcode);

/* Barcode arrays hold one reference to each of their barcodes. */

/* An empty array with one reference. */
KvOpaqueBarcodeArray* kv_barcode_array_new(void);
void kv_barcode_array_retain(KvOpaqueBarcodeArray* array);
void kv_barcode_array_release(KvOpaqueBarcodeArray* array);
uint32_t kv_barcode_array_get_size(const KvOpaqueBarcodeArray* array);

/* The barcode at index, borrowed; null when index is not below the size. */
KvOpaqueBarcode* kv_barcode_array_get_item_at(const KvOpaqueBarcodeArray* array, uint32_t index);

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
