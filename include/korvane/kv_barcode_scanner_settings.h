/* Scanner settings: which symbologies to read, how many codes per frame, where codes
 * are searched and expected, in which direction, and the session's durations. A
 * scanner works on its own copy: edits reach it when the settings are applied again. */
#ifndef KORVANE_KV_BARCODE_SCANNER_SETTINGS_H
#define KORVANE_KV_BARCODE_SCANNER_SETTINGS_H

#include "korvane/kv_common.h"
#include "korvane/kv_symbology.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Starting points of new settings; other bits are ignored. Whatever the preset,
 * "strip_leading_fnc1" is enabled on Code 128 and Data Matrix. */
typedef uint32_t KvPresetFlags;
enum {
    KV_PRESET_NONE = 0x0,
    KV_PRESET_ENABLE_EAN_UPC = 0x1,
    KV_PRESET_ENABLE_CODE39 = 0x2,
    KV_PRESET_ENABLE_CODE128 = 0x4,
    /* Several codes per frame found with finer localization. */
    KV_PRESET_HIGH_QUALITY_LOCALIZATION = 0x8,
    /* The symbologies and symbol counts enabled by default in earlier releases. */
    KV_PRESET_PRE_46_DEFAULTS = 0x100000
};

/* How the scanner uses a code location area. */
typedef int32_t KvCodeLocationConstraint;
enum {
    KV_CODE_LOCATION_RESTRICT = 1,
    KV_CODE_LOCATION_HINT = 2,
    KV_CODE_LOCATION_IGNORE = 3
};

/* The reading direction in which codes are expected; HORIZONTAL and VERTICAL are the
 * unions of the two directions along each axis. */
typedef int32_t KvCodeDirection;
enum {
    KV_CODE_DIRECTION_NONE = 0,
    KV_CODE_DIRECTION_LEFT_TO_RIGHT = 1,
    KV_CODE_DIRECTION_RIGHT_TO_LEFT = 2,
    KV_CODE_DIRECTION_HORIZONTAL = 3,
    KV_CODE_DIRECTION_TOP_TO_BOTTOM = 4,
    KV_CODE_DIRECTION_BOTTOM_TO_TOP = 8,
    KV_CODE_DIRECTION_VERTICAL = 12
};

/* The largest 1D window of a restricted scan area. */
extern const KvSizeF KvDefaultRestrictedScanAreaSizeLandscape;
extern const KvSizeF KvDefaultRestrictedScanAreaSizePortrait;

/* New settings with one reference: no symbology enabled, one code per frame, the whole
 * frame searched, 1D codes hinted in the middle quarter band. */
KvOpaqueBarcodeScannerSettings* kv_barcode_scanner_settings_new(void);
KvOpaqueBarcodeScannerSettings* kv_barcode_scanner_settings_new_with_preset(KvPresetFlags preset);

/* Settings read from a JSON document with one reference, or null. A given error record
 * is cleared first (without freeing what it held) and, on failure, receives code 1 and
 * the problem's text. */
KvOpaqueBarcodeScannerSettings* kv_barcode_scanner_settings_new_from_json(const char* json, KvError* error);

/* A deep copy with one reference. */
KvOpaqueBarcodeScannerSettings* kv_barcode_scanner_settings_clone(const KvOpaqueBarcodeScannerSettings* settings);

/* The settings as a new JSON text, freed with kv_free. */
char* kv_barcode_scanner_settings_as_json(const KvOpaqueBarcodeScannerSettings* settings);

void kv_barcode_scanner_settings_retain(KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_release(KvOpaqueBarcodeScannerSettings* settings);

/* The settings of one symbology, borrowed; null for a value that is not one symbology. */
KvOpaqueSymbologySettings* kv_barcode_scanner_settings_get_symbology_settings(
    const KvOpaqueBarcodeScannerSettings* settings, KvSymbology symbology);

/* Enables or disables one symbology where it allows that value. A value that is not one
 * symbology writes "kv_barcode_scanner_settings_set_symbology_enabled: invalid
 * symbology" to the standard error stream and aborts. */
void kv_barcode_scanner_settings_set_symbology_enabled(KvOpaqueBarcodeScannerSettings* settings,
                                                       KvSymbology symbology, int32_t enabled);

/* -1 when no property of that name is set. */
int32_t kv_barcode_scanner_settings_get_property(const KvOpaqueBarcodeScannerSettings* settings,
                                                 const char* name);
void kv_barcode_scanner_settings_set_property(KvOpaqueBarcodeScannerSettings* settings, const char* name,
                                              int32_t value);

uint32_t kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(
    const KvOpaqueBarcodeScannerSettings* settings);
/* 0 is stored as 1. */
void kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(KvOpaqueBarcodeScannerSettings* settings,
                                                                   uint32_t count);

/* Area setters store the rectangle clamped into the unit square; one that is not
 * relative is stored clamped too, after a warning on the standard error stream. */
KvRectangleF kv_barcode_scanner_settings_get_search_area(const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_search_area(KvOpaqueBarcodeScannerSettings* settings, KvRectangleF area);
KvRectangleF kv_barcode_scanner_settings_get_code_location_area_1d(
    const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_code_location_area_1d(KvOpaqueBarcodeScannerSettings* settings,
                                                           KvRectangleF area);
KvRectangleF kv_barcode_scanner_settings_get_code_location_area_2d(
    const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_code_location_area_2d(KvOpaqueBarcodeScannerSettings* settings,
                                                           KvRectangleF area);

/* Values outside the enumeration are stored as KV_CODE_LOCATION_HINT. */
KvCodeLocationConstraint kv_barcode_scanner_settings_get_code_location_constraint_1d(
    const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_code_location_constraint_1d(KvOpaqueBarcodeScannerSettings* settings,
                                                                 KvCodeLocationConstraint constraint);
KvCodeLocationConstraint kv_barcode_scanner_settings_get_code_location_constraint_2d(
    const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_code_location_constraint_2d(KvOpaqueBarcodeScannerSettings* settings,
                                                                 KvCodeLocationConstraint constraint);

/* Derives the search area, both code location areas and both constraints from a
 * restricted scan area and a hot spot in it (landscape nonzero for a landscape frame).
 * Returns 1, or 0 with a warning and nothing changed when the area or the hot spot is
 * not relative. */
int32_t kv_barcode_scanner_settings_set_restricted_scan_area(KvOpaqueBarcodeScannerSettings* settings,
                                                             KvRectangleF area, KvPointF hot_spot,
                                                             int32_t landscape);

/* Manual is stored as unknown, continuous as auto; other values as unknown. */
KvCameraFocusMode kv_barcode_scanner_settings_get_focus_mode(const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_focus_mode(KvOpaqueBarcodeScannerSettings* settings, KvCameraFocusMode mode);

/* Values outside the enumeration are stored as KV_CODE_DIRECTION_NONE. */
KvCodeDirection kv_barcode_scanner_settings_get_code_direction_hint(
    const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_code_direction_hint(KvOpaqueBarcodeScannerSettings* settings,
                                                         KvCodeDirection direction);

/* Milliseconds; -1 means no limit. */
int32_t kv_barcode_scanner_settings_get_code_duplicate_filter(const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_code_duplicate_filter(KvOpaqueBarcodeScannerSettings* settings,
                                                           int32_t milliseconds);
int32_t kv_barcode_scanner_settings_get_code_caching_duration(const KvOpaqueBarcodeScannerSettings* settings);
void kv_barcode_scanner_settings_set_code_caching_duration(KvOpaqueBarcodeScannerSettings* settings,
                                                           int32_t milliseconds);

/* Prepares the settings for reading one still image in the orientation it is shown in:
 * up to six codes, codes expected in the direction that runs across the image as shown,
 * for mirrored orientations "mirrored" enabled on Aztec, otherwise the 1D code location
 * area a window centred in the image. */
void kv_barcode_scanner_settings_setup_for_ui_image(KvOpaqueBarcodeScannerSettings* settings,
                                                    const KvPlatformImage* image);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_BARCODE_SCANNER_SETTINGS_H */
