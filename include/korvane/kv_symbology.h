/* Symbologies: one bit each, and their names. */
#ifndef KORVANE_KV_SYMBOLOGY_H
#define KORVANE_KV_SYMBOLOGY_H

#include "korvane/kv_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exactly one of the bits below names a symbology; 0 names none. Functions that take
 * a symbology take one bit, never a combination. */
typedef uint32_t KvSymbology;
enum {
    KV_SYMBOLOGY_UNKNOWN = 0,
    KV_SYMBOLOGY_EAN13 = 0x1,
    KV_SYMBOLOGY_EAN8 = 0x2,
    KV_SYMBOLOGY_UPCA = 0x4,
    KV_SYMBOLOGY_UPCE = 0x8,
    KV_SYMBOLOGY_CODE128 = 0x10,
    KV_SYMBOLOGY_CODE39 = 0x20,
    KV_SYMBOLOGY_CODE93 = 0x40,
    KV_SYMBOLOGY_INTERLEAVED_2_OF_5 = 0x80,
    KV_SYMBOLOGY_QR = 0x100,
    KV_SYMBOLOGY_DATA_MATRIX = 0x200,
    KV_SYMBOLOGY_PDF417 = 0x400,
    KV_SYMBOLOGY_MSI_PLESSEY = 0x800,
    KV_SYMBOLOGY_GS1_DATABAR = 0x1000,
    KV_SYMBOLOGY_GS1_DATABAR_EXPANDED = 0x2000,
    KV_SYMBOLOGY_CODABAR = 0x4000,
    KV_SYMBOLOGY_AZTEC = 0x8000,
    KV_SYMBOLOGY_TWO_DIGIT_ADD_ON = 0x10000,
    KV_SYMBOLOGY_FIVE_DIGIT_ADD_ON = 0x20000,
    KV_SYMBOLOGY_MAXICODE = 0x40000,
    KV_SYMBOLOGY_CODE11 = 0x80000,
    KV_SYMBOLOGY_GS1_DATABAR_LIMITED = 0x100000,
    KV_SYMBOLOGY_CODE25 = 0x200000,
    KV_SYMBOLOGY_MICRO_PDF417 = 0x400000,
    KV_SYMBOLOGY_RM4SCC = 0x800000,
    KV_SYMBOLOGY_KIX = 0x1000000,
    KV_SYMBOLOGY_DOTCODE = 0x2000000,
    KV_SYMBOLOGY_MICRO_QR = 0x4000000
};

/* Every symbology, in ascending bit order. */
extern const KvSymbology KV_ALL_SYMBOLOGIES[];
extern const uint32_t KV_ALL_SYMBOLOGIES_COUNT;

/* The lower-case identifier ("ean13", "data-matrix"); "unknown" for 0 and for any
 * value that is not one symbology. Static text, not freed. */
const char* kv_symbology_to_string(KvSymbology symbology);

/* The symbology of an identifier or one of its aliases, compared without regard to
 * ASCII case ("EAN-13", "gs1-128"); 0 for null, an empty or an unknown name. */
KvSymbology kv_symbology_from_string(const char* name);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_SYMBOLOGY_H */
