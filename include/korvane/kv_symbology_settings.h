/* The settings of one symbology inside scanner settings. A handle is borrowed from
 * kv_barcode_scanner_settings_get_symbology_settings. Every option keeps to the values
 * the symbology allows: values it does not allow are dropped without a message. */
#ifndef KORVANE_KV_SYMBOLOGY_SETTINGS_H
#define KORVANE_KV_SYMBOLOGY_SETTINGS_H

#include "korvane/kv_common.h"
#include "korvane/kv_symbology.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Optional checksums; other bits name none and are ignored. */
typedef int32_t KvChecksum;
enum {
    KV_CHECKSUM_MOD_10 = 0x1,
    KV_CHECKSUM_MOD_11 = 0x2,
    KV_CHECKSUM_MOD_47 = 0x4,
    KV_CHECKSUM_MOD_103 = 0x10,
    KV_CHECKSUM_MOD_1010 = 0x20,
    KV_CHECKSUM_MOD_1110 = 0x40,
    KV_CHECKSUM_MOD_43 = 0x100,
    KV_CHECKSUM_MOD_16 = 0x200
};

void kv_symbology_settings_retain(KvOpaqueSymbologySettings* settings);
void kv_symbology_settings_release(KvOpaqueSymbologySettings* settings);

KvSymbology kv_symbology_settings_get_symbology(const KvOpaqueSymbologySettings* settings);

/* Booleans are ints: nonzero is true; getters give 0 or 1. */
int32_t kv_symbology_settings_is_enabled(const KvOpaqueSymbologySettings* settings);
void kv_symbology_settings_set_enabled(KvOpaqueSymbologySettings* settings, int32_t enabled);
int32_t kv_symbology_settings_is_color_inverted_enabled(const KvOpaqueSymbologySettings* settings);
void kv_symbology_settings_set_color_inverted_enabled(KvOpaqueSymbologySettings* settings, int32_t enabled);

/* The OR of the KvChecksum bits of the selected checksums. */
int32_t kv_symbology_settings_get_checksums(const KvOpaqueSymbologySettings* settings);
/* Replaces the selected checksums by those of the bits that the symbology allows. */
void kv_symbology_settings_set_checksums(KvOpaqueSymbologySettings* settings, int32_t checksums);

void kv_symbology_settings_set_extension_enabled(KvOpaqueSymbologySettings* settings, const char* extension,
                                                 int32_t enabled);
int32_t kv_symbology_settings_is_extension_enabled(const KvOpaqueSymbologySettings* settings,
                                                   const char* extension);

/* A new null-terminated array of new copies of the enabled extension names, in
 * ascending byte order; the caller frees every string and the array with kv_free. */
char** kv_symbology_settings_get_enabled_extensions(const KvOpaqueSymbologySettings* settings);

/* Replaces the active symbol counts by the given ones that the symbology allows. */
void kv_symbology_settings_set_active_symbol_counts(KvOpaqueSymbologySettings* settings,
                                                    const uint16_t* active_counts, uint16_t num_counts);

/* Writes the number of active symbol counts to *num_counts and, when active_counts is
 * not null, a new array of them in ascending order to *active_counts (freed with
 * kv_free). */
void kv_symbology_settings_get_active_symbol_counts(const KvOpaqueSymbologySettings* settings,
                                                    uint16_t** active_counts, uint16_t* num_counts);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_SYMBOLOGY_SETTINGS_H */
