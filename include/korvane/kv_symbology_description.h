/* What the engine knows about one symbology, without creating any engine object. */
#ifndef KORVANE_KV_SYMBOLOGY_DESCRIPTION_H
#define KORVANE_KV_SYMBOLOGY_DESCRIPTION_H

#include "korvane/kv_barcode.h"
#include "korvane/kv_symbology.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The counts minimum, minimum + step, ..., maximum; 0, 0, 0 when the symbology has
 * no symbol counts to choose. */
typedef struct KvStepwiseRange16 {
    uint16_t minimum;
    uint16_t maximum;
    uint16_t step;
} KvStepwiseRange16;

/* The pointers belong to the record; kv_symbology_description_free releases them. */
typedef struct KvSymbologyDescription {
    char* identifier;
    char* readable_name;
    int32_t is_available;
    int32_t color_invertible;
    KvStepwiseRange16 active_symbol_count_range;
    /* The extension names in ascending byte order; never null once filled. */
    KvOpaqueStringArray* supported_extensions;
} KvSymbologyDescription;

/* Fills the caller's record and returns 1; returns 0 and leaves the record as it was
 * for a null record or a value that is not one symbology. The previous contents are
 * overwritten without being freed. */
int32_t kv_symbology_description_get(KvSymbology symbology, KvSymbologyDescription* description);

/* Frees the names and releases the extensions, setting the three pointers to null, so
 * that a second call frees nothing. A null record does nothing. */
void kv_symbology_description_free(KvSymbologyDescription* description);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_SYMBOLOGY_DESCRIPTION_H */
