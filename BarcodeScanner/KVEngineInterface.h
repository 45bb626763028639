/*
 * Declares the engine's calls as virtual methods, so that a scanner front end reaches the C engine
 * through a replaceable object. A caller gets the installed table from kvEngine() and calls a
 * method on it; the default bodies pass the call on, and a subclass can override some and leave
 * the rest. Engine objects appear as pointers to opaque types, and the class declares no data
 * members, so the handle concerned is passed in with each call. The installed table is
 * process-wide state shared by its callers.
 */
#pragma once

#include "korvane/kv_barcode.h"
#include "korvane/kv_barcode_scanner.h"
#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_common.h"
#include "korvane/kv_image.h"
#include "korvane/kv_object_tracker.h"
#include "korvane/kv_rate_limit.h"
#include "korvane/kv_recognition_context.h"
#include "korvane/kv_symbology.h"
#include "korvane/kv_symbology_settings.h"

#include <memory>

// Every call the front end makes into the scanning interface goes through this table.
// Its own bodies forward to the exported functions of the same name (without "kv_");
// tests install a table that scripts frames, sessions and codes while the settings
// calls stay real.
class KVEngineInterface {
public:
    // The defaulted body does not touch the installed pointer, so a table still in use has to be
    // replaced, for example by install(nullptr), before it is destroyed.
    virtual ~KVEngineInterface() = default;

    // The installed table; the forwarding one unless a test installed another.
    static KVEngineInterface& current();
    // Installs a table for the current process (null restores forwarding); the caller
    // keeps it alive while it is installed.
    static void install(KVEngineInterface* engine);

    // Recognition context and frames.
    virtual KvOpaqueRecognitionContext* recognition_context_new_with_framework(const char* framework);
    // The pointer is passed by value, so the caller's own copy stays as it was and has to be
    // dropped by the caller.
    virtual void recognition_context_release(KvOpaqueRecognitionContext* context);
    // Neither this call nor the one that ends the sequence deals in a token; the context pointer
    // alone ties the two together.
    virtual void recognition_context_start_new_frame_sequence(KvOpaqueRecognitionContext* context);
    virtual void recognition_context_end_frame_sequence(KvOpaqueRecognitionContext* context);
    // The pixels come as a bare pointer without a length, so the size, plane offsets and row
    // lengths in the description must match this data. KVImageDescriptionForImageBuffer() counts
    // its offsets from the buffer's base address, so that address is what belongs here with such a
    // description.
    virtual KvProcessFrameResult recognition_context_process_frame(KvOpaqueRecognitionContext* context,
                                                                   const KvOpaqueImageDescription* description,
                                                                   const uint8_t* data);
    // Needs the status value alone, so it can be called without a context at hand.
    virtual const char* context_status_flag_get_message(KvContextStatusFlag status);
    // The direction goes to the context apart from the frames; process_frame() has no parameter
    // for it.
    virtual void recognition_context_report_camera_facing_direction(KvOpaqueRecognitionContext* context,
                                                                    KvCameraFacingDirection direction);

    // Scanner.
    virtual KvOpaqueBarcodeScanner* barcode_scanner_new_with_settings(KvOpaqueRecognitionContext* context,
                                                                      const KvOpaqueBarcodeScannerSettings* settings);
    virtual void barcode_scanner_release(KvOpaqueBarcodeScanner* scanner);
    // A const scanner still gives a non-const session, so holding the scanner as const does not
    // stop a caller from clearing its session.
    virtual KvOpaqueBarcodeScannerSession* barcode_scanner_get_session(const KvOpaqueBarcodeScanner* scanner);
    // Returns nothing, so the caller gets no sign here of whether the settings took effect.
    virtual void barcode_scanner_apply_settings(KvOpaqueBarcodeScanner* scanner,
                                                const KvOpaqueBarcodeScannerSettings* settings);
    virtual void barcode_scanner_unload_blurry_tables(KvOpaqueBarcodeScanner* scanner);
    virtual void barcode_scanner_release_localization_resources(KvOpaqueBarcodeScanner* scanner);

    // Scanner settings.
    virtual KvOpaqueBarcodeScannerSettings* barcode_scanner_settings_new();
    // The preset is given at creation; no other call in this table takes one.
    virtual KvOpaqueBarcodeScannerSettings* barcode_scanner_settings_new_with_preset(KvPresetFlags preset);
    // The outcome has two channels, the returned pointer and the KvError that the caller supplies.
    // error_free() takes that same KvError, so the struct must still exist when it is called.
    virtual KvOpaqueBarcodeScannerSettings* barcode_scanner_settings_new_from_json(const char* json, KvError* error);
    // Gives a caller that holds settings only as const a copy it can change, since the setters
    // need a non-const pointer.
    virtual KvOpaqueBarcodeScannerSettings* barcode_scanner_settings_clone(
        const KvOpaqueBarcodeScannerSettings* settings);
    // Hands back no new pointer: the caller goes on with the one it passed and owes one release
    // for each retain.
    virtual void barcode_scanner_settings_retain(KvOpaqueBarcodeScannerSettings* settings);
    virtual void barcode_scanner_settings_release(KvOpaqueBarcodeScannerSettings* settings);
    virtual void barcode_scanner_settings_set_symbology_enabled(KvOpaqueBarcodeScannerSettings* settings,
                                                                KvSymbology symbology, bool enabled);
    // Const settings yield a non-const symbology object here, so they can still be changed through
    // it. This table has no release call for that object.
    virtual KvOpaqueSymbologySettings* barcode_scanner_settings_get_symbology_settings(
        const KvOpaqueBarcodeScannerSettings* settings, KvSymbology symbology);
    // The value is the only result, so the signature has no separate way to tell an unknown name
    // from a stored number.
    virtual int32_t barcode_scanner_settings_get_property(const KvOpaqueBarcodeScannerSettings* settings,
                                                          const char* name);
    // The name is plain text, so the compiler cannot catch a misspelt property as it would a
    // misspelt method.
    virtual void barcode_scanner_settings_set_property(KvOpaqueBarcodeScannerSettings* settings, const char* name,
                                                       int32_t value);
    virtual uint32_t barcode_scanner_settings_get_max_number_of_codes_per_frame(
        const KvOpaqueBarcodeScannerSettings* settings);
    // The count is unsigned: a signed -1 passed here arrives as 4294967295.
    virtual void barcode_scanner_settings_set_max_number_of_codes_per_frame(KvOpaqueBarcodeScannerSettings* settings,
                                                                           uint32_t count);
    virtual int32_t barcode_scanner_settings_get_code_duplicate_filter(const KvOpaqueBarcodeScannerSettings* settings);
    // Whole milliseconds, so half a second is 500 and a value held in seconds must be scaled
    // first.
    virtual void barcode_scanner_settings_set_code_duplicate_filter(KvOpaqueBarcodeScannerSettings* settings,
                                                                    int32_t milliseconds);
    virtual int32_t barcode_scanner_settings_get_code_caching_duration(
        const KvOpaqueBarcodeScannerSettings* settings);
    // Milliseconds again, in a signed 32-bit value whose largest number is a little under 25 days.
    virtual void barcode_scanner_settings_set_code_caching_duration(KvOpaqueBarcodeScannerSettings* settings,
                                                                    int32_t milliseconds);
    // The rectangle is a copy; changing it has no effect until it is passed to the setter.
    virtual KvRectangleF barcode_scanner_settings_get_search_area(const KvOpaqueBarcodeScannerSettings* settings);
    virtual void barcode_scanner_settings_set_search_area(KvOpaqueBarcodeScannerSettings* settings, KvRectangleF area);
    virtual KvRectangleF barcode_scanner_settings_get_code_location_area_1d(
        const KvOpaqueBarcodeScannerSettings* settings);
    virtual KvRectangleF barcode_scanner_settings_get_code_location_area_2d(
        const KvOpaqueBarcodeScannerSettings* settings);
    virtual KvCodeLocationConstraint barcode_scanner_settings_get_code_location_constraint_1d(
        const KvOpaqueBarcodeScannerSettings* settings);
    virtual KvCodeLocationConstraint barcode_scanner_settings_get_code_location_constraint_2d(
        const KvOpaqueBarcodeScannerSettings* settings);
    // The 1D and 2D areas have a setter each, so a caller that wants the same area for both
    // through these calls has to make both.
    virtual void barcode_scanner_settings_set_code_location_area_1d(KvOpaqueBarcodeScannerSettings* settings,
                                                                    KvRectangleF area);
    virtual void barcode_scanner_settings_set_code_location_area_2d(KvOpaqueBarcodeScannerSettings* settings,
                                                                    KvRectangleF area);
    // The constraint travels apart from the area, so setting one does not pass the other along.
    virtual void barcode_scanner_settings_set_code_location_constraint_1d(KvOpaqueBarcodeScannerSettings* settings,
                                                                          KvCodeLocationConstraint constraint);
    virtual void barcode_scanner_settings_set_code_location_constraint_2d(KvOpaqueBarcodeScannerSettings* settings,
                                                                          KvCodeLocationConstraint constraint);
    // Takes orientation, area and hot spot together, and is the one setter in this table that
    // returns a value.
    virtual int32_t barcode_scanner_settings_set_restricted_scan_area(KvOpaqueBarcodeScannerSettings* settings,
                                                                      bool landscape, KvRectangleF area,
                                                                      KvPointF hotSpot);
    // This hint and the focus mode below have no getter here, so a caller that needs them later
    // must remember them.
    virtual void barcode_scanner_settings_set_code_direction_hint(KvOpaqueBarcodeScannerSettings* settings,
                                                                  KvCodeDirection direction);
    virtual void barcode_scanner_settings_set_focus_mode(KvOpaqueBarcodeScannerSettings* settings,
                                                         KvCameraFocusMode mode);

    // Symbology settings.
    virtual KvSymbology symbology_settings_get_symbology(const KvOpaqueSymbologySettings* settings);
    // The flag is an int32_t, so compare it with zero; a comparison with true would match the
    // value 1 alone.
    virtual int32_t symbology_settings_is_enabled(const KvOpaqueSymbologySettings* settings);
    virtual void symbology_settings_set_enabled(KvOpaqueSymbologySettings* settings, int32_t enabled);
    virtual int32_t symbology_settings_is_color_inverted_enabled(const KvOpaqueSymbologySettings* settings);
    virtual void symbology_settings_set_color_inverted_enabled(KvOpaqueSymbologySettings* settings, int32_t enabled);
    // Checksums travel as one int32_t both ways, so a caller that wants to keep part of the
    // present value must read it before it sets the combined one.
    virtual int32_t symbology_settings_get_checksums(const KvOpaqueSymbologySettings* settings);
    virtual void symbology_settings_set_checksums(KvOpaqueSymbologySettings* settings, int32_t checksums);
    // The caller passes the address of a pointer, not a buffer, so it need not know the length
    // beforehand; count then bounds how many entries may be read.
    virtual void symbology_settings_get_active_symbol_counts(const KvOpaqueSymbologySettings* settings,
                                                             uint16_t** counts, uint16_t* count);
    // The length has 16 bits, so a longer list must be refused before the call: a size of 65536
    // would become 0.
    virtual void symbology_settings_set_active_symbol_counts(KvOpaqueSymbologySettings* settings,
                                                             const uint16_t* counts, uint16_t count);
    virtual int32_t symbology_settings_is_extension_enabled(const KvOpaqueSymbologySettings* settings,
                                                            const char* extension);
    virtual void symbology_settings_set_extension_enabled(KvOpaqueSymbologySettings* settings, const char* extension,
                                                          int32_t enabled);
    // No length comes with the array, unlike the symbol counts above, so a loop cannot take its
    // bound from a second result.
    virtual char** symbology_settings_get_enabled_extensions(const KvOpaqueSymbologySettings* settings);
    virtual const char* symbology_to_string(KvSymbology symbology);

    // Codes.
    virtual void barcode_retain(KvOpaqueBarcode* barcode);
    virtual void barcode_release(KvOpaqueBarcode* barcode);
    virtual KvSymbology barcode_get_symbology(const KvOpaqueBarcode* barcode);
    virtual KvByteArray barcode_get_data(const KvOpaqueBarcode* barcode);
    // The text is a second KvByteArray beside the one from barcode_get_data(); the barcode itself
    // is const and keeps its data.
    virtual KvByteArray barcode_convert_data_to_utf8(const KvOpaqueBarcode* barcode);
    // The array is passed by value, so the caller's variable is not reset and must not be used or
    // freed again.
    virtual void byte_array_free(KvByteArray array);
    // An unknown location is all zeros, so test for that before drawing, as
    // KVHighlightedBarcode::addCode() does.
    virtual KvQuadrilateral barcode_get_location(const KvOpaqueBarcode* barcode);
    virtual bool barcode_is_recognized(const KvOpaqueBarcode* barcode);
    virtual bool barcode_is_gs1_data_carrier(const KvOpaqueBarcode* barcode);
    virtual bool barcode_is_color_inverted(const KvOpaqueBarcode* barcode);
    virtual int32_t barcode_get_symbol_count(const KvOpaqueBarcode* barcode);
    virtual KvCompositeFlag barcode_get_composite_flag(const KvOpaqueBarcode* barcode);

    // Code arrays and the session.
    virtual uint32_t barcode_array_get_size(const KvOpaqueBarcodeArray* array);
    // Valid indexes run from 0 to the size less one: 0 to 2 for three codes, and none for an empty
    // array.
    virtual KvOpaqueBarcode* barcode_array_get_item_at(const KvOpaqueBarcodeArray* array, uint32_t index);
    // A code that has to outlive the array needs its own reference from barcode_retain() first.
    virtual void barcode_array_release(KvOpaqueBarcodeArray* array);
    virtual void barcode_scanner_session_retain(KvOpaqueBarcodeScannerSession* session);
    virtual void barcode_scanner_session_release(KvOpaqueBarcodeScannerSession* session);
    // The codes come in an array with a release call of its own, apart from the session's.
    virtual KvOpaqueBarcodeArray* barcode_scanner_session_get_newly_recognized_codes(
        const KvOpaqueBarcodeScannerSession* session);
    virtual KvOpaqueBarcodeArray* barcode_scanner_session_get_all_recognized_codes(
        const KvOpaqueBarcodeScannerSession* session);
    virtual KvOpaqueBarcodeArray* barcode_scanner_session_get_newly_localized_codes(
        const KvOpaqueBarcodeScannerSession* session);
    virtual void barcode_scanner_session_clear(KvOpaqueBarcodeScannerSession* session);

    // Object tracker.
    virtual KvOpaqueObjectTracker* object_tracker_new(KvOpaqueRecognitionContext* context,
                                                      const KvObjectTrackerCallbacks* callbacks, void* userData);
    virtual void object_tracker_set_enabled(KvOpaqueObjectTracker* tracker, int32_t enabled);
    // The userData given at creation is not handed back, so its owner must keep it until the
    // tracker is gone and then dispose of it.
    virtual void object_tracker_release(KvOpaqueObjectTracker* tracker);
    virtual KvTrackedObjectType tracked_object_get_type(const KvOpaqueTrackedObject* object);
    virtual uint32_t tracked_object_get_id(const KvOpaqueTrackedObject* object);
    virtual KvQuadrilateral tracked_object_get_location(const KvOpaqueTrackedObject* object);

    // Rate limit.
    virtual KvOpaqueRateLimit* rate_limit_new(float operationsPerSecond);
    virtual void rate_limit_free(KvOpaqueRateLimit* limit);
    // The target is a rate and not an interval: one operation every 0.1 seconds is 10.
    virtual void rate_limit_set_ops_target(KvOpaqueRateLimit* limit, float operationsPerSecond);
    virtual void rate_limit_reset_statistics(KvOpaqueRateLimit* limit);
    // The verdict is in the result alone, so a caller that ignores it is not limited at all.
    virtual bool rate_limit_try(KvOpaqueRateLimit* limit);

    // Image descriptions.
    virtual KvOpaqueImageDescription* image_description_new();
    virtual void image_description_release(KvOpaqueImageDescription* description);
    virtual void image_description_set_layout(KvOpaqueImageDescription* description, KvImageLayout layout);
    virtual void image_description_set_width(KvOpaqueImageDescription* description, uint32_t width);
    virtual void image_description_set_height(KvOpaqueImageDescription* description, uint32_t height);
    virtual void image_description_set_memory_size(KvOpaqueImageDescription* description, uint32_t size);
    virtual void image_description_set_first_plane_offset(KvOpaqueImageDescription* description, uint32_t offset);
    virtual void image_description_set_first_plane_row_bytes(KvOpaqueImageDescription* description,
                                                             uint32_t rowBytes);
    // With a first plane at offset 0, 640 bytes per row and 480 rows, a second plane that follows
    // without a gap starts at 307200.
    virtual void image_description_set_second_plane_offset(KvOpaqueImageDescription* description, uint32_t offset);
    // Interleaved chroma at half width needs as many bytes as the luma: 640 pixels give 320 pairs
    // of two bytes, before any padding.
    virtual void image_description_set_second_plane_row_bytes(KvOpaqueImageDescription* description,
                                                              uint32_t rowBytes);

    // Memory the interface allocated for the caller.
    virtual void free(void* pointer);
    virtual void error_free(KvError* error);
};

// Shorthand for the installed table.
inline KVEngineInterface& kvEngine() {
    // Looks the table up at each call, so a newly installed one is picked up at once; a reference
    // kept from earlier still points at the former table.
    return KVEngineInterface::current();
}
