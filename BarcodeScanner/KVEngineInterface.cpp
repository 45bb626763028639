/*
 * Gives the rest of the program one object through which to reach the C recognition engine.
 * Callers ask for the current engine object and call its methods; the implementations here each
 * hand their arguments to one kv_ function and pass back its result. An installed object takes the
 * place of the default forwarding one until null is installed. Apart from the installed pointer
 * and the default object, no state is kept here, so handle lifetimes, argument ranges and call
 * order stay with the caller and the C library.
 */
#include "BarcodeScanner/KVEngineInterface.h"

#include <atomic>

namespace {

// Creates the default object on first use; the language makes that initialisation safe when
// several threads arrive together. The object is never deleted, so code running during static
// destruction can still call through it.
KVEngineInterface& forwarding() {
    static KVEngineInterface& engine = *new KVEngineInterface;
    return engine;
}

// Read on the recognition queue as well as on the configuring thread.
std::atomic<KVEngineInterface*> installed{nullptr};

} // namespace

// Falls back to the forwarding object while nothing is installed. The choice is made anew on each
// call, so a caller that keeps the reference goes on using the old object after a later install.
// The acquire load pairs with the release store in install, so a thread that sees the pointer also
// sees the object's completed construction.
KVEngineInterface& KVEngineInterface::current() {
    KVEngineInterface* engine = installed.load(std::memory_order_acquire);
    return engine ? *engine : forwarding();
}

// Stores the bare pointer without taking ownership, and does not delete the object it replaces.
// The installed object must outlive its last use on any thread, including references already
// obtained from current(). Passing null brings the forwarding object back.
void KVEngineInterface::install(KVEngineInterface* engine) {
    installed.store(engine, std::memory_order_release);
}

// The C function takes a second argument that is fixed to null here, so callers of this interface
// choose the framework name alone.
KvOpaqueRecognitionContext* KVEngineInterface::recognition_context_new_with_framework(const char* framework) {
    return kv_recognition_context_new_with_framework(framework, nullptr);
}
void KVEngineInterface::recognition_context_release(KvOpaqueRecognitionContext* context) {
    kv_recognition_context_release(context);
}
// Starting and ending a frame sequence are separate calls, and nothing here pairs them; the caller
// has to match each start with its end.
void KVEngineInterface::recognition_context_start_new_frame_sequence(KvOpaqueRecognitionContext* context) {
    kv_recognition_context_start_new_frame_sequence(context);
}
void KVEngineInterface::recognition_context_end_frame_sequence(KvOpaqueRecognitionContext* context) {
    kv_recognition_context_end_frame_sequence(context);
}
// The pixel data travels as a bare pointer without a length, so the description is the sole
// argument that can tell its size and layout. It must be filled in to match the buffer before this
// call, and the buffer must stay valid for its duration.
KvProcessFrameResult KVEngineInterface::recognition_context_process_frame(KvOpaqueRecognitionContext* context,
                                                                          const KvOpaqueImageDescription* description,
                                                                          const uint8_t* data) {
    return kv_recognition_context_process_frame(context, description, data);
}
// The message pointer is returned as received, without a copy, so the caller must not assume that
// it owns the text.
const char* KVEngineInterface::context_status_flag_get_message(KvContextStatusFlag status) {
    return kv_context_status_flag_get_message(status);
}
void KVEngineInterface::recognition_context_report_camera_facing_direction(KvOpaqueRecognitionContext* context,
                                                                           KvCameraFacingDirection direction) {
    kv_recognition_context_report_camera_facing_direction(context, direction);
}

// Builds the scanner from both a context and settings, so these two must exist first. Later
// changes of settings go through barcode_scanner_apply_settings, which takes the scanner and no
// context.
KvOpaqueBarcodeScanner* KVEngineInterface::barcode_scanner_new_with_settings(
    KvOpaqueRecognitionContext* context, const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_new_with_settings(context, settings);
}
void KVEngineInterface::barcode_scanner_release(KvOpaqueBarcodeScanner* scanner) {
    kv_barcode_scanner_release(scanner);
}
// A const scanner yields a session that can be modified. No retain is added here; code that wants
// its own reference asks for it through barcode_scanner_session_retain.
KvOpaqueBarcodeScannerSession* KVEngineInterface::barcode_scanner_get_session(const KvOpaqueBarcodeScanner* scanner) {
    return kv_barcode_scanner_get_session(scanner);
}
// Settings are an input only: this method neither retains nor releases them, and the caller's
// reference is still the caller's to manage.
void KVEngineInterface::barcode_scanner_apply_settings(KvOpaqueBarcodeScanner* scanner,
                                                       const KvOpaqueBarcodeScannerSettings* settings) {
    kv_barcode_scanner_apply_settings(scanner, settings);
}
void KVEngineInterface::barcode_scanner_unload_blurry_tables(KvOpaqueBarcodeScanner* scanner) {
    kv_barcode_scanner_unload_blurry_tables(scanner);
}
void KVEngineInterface::barcode_scanner_release_localization_resources(KvOpaqueBarcodeScanner* scanner) {
    kv_barcode_scanner_release_localization_resources(scanner);
}

// Settings can be obtained empty-handed, from preset flags, from JSON text or by cloning. The four
// methods return the same handle type, so the other settings methods work on the result whatever
// its source.
KvOpaqueBarcodeScannerSettings* KVEngineInterface::barcode_scanner_settings_new() {
    return kv_barcode_scanner_settings_new();
}
KvOpaqueBarcodeScannerSettings* KVEngineInterface::barcode_scanner_settings_new_with_preset(KvPresetFlags preset) {
    return kv_barcode_scanner_settings_new_with_preset(preset);
}
// The handle is returned without looking at the error, so the caller has to examine the outcome
// itself. Error contents are not freed here either; error_free is the method that takes a KvError
// for that purpose.
KvOpaqueBarcodeScannerSettings* KVEngineInterface::barcode_scanner_settings_new_from_json(const char* json,
                                                                                         KvError* error) {
    return kv_barcode_scanner_settings_new_from_json(json, error);
}
KvOpaqueBarcodeScannerSettings* KVEngineInterface::barcode_scanner_settings_clone(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_clone(settings);
}
// Reference counting is left wholly to the C library. Each retain made by a caller needs its own
// release, since this class keeps no record of them.
void KVEngineInterface::barcode_scanner_settings_retain(KvOpaqueBarcodeScannerSettings* settings) {
    kv_barcode_scanner_settings_retain(settings);
}
void KVEngineInterface::barcode_scanner_settings_release(KvOpaqueBarcodeScannerSettings* settings) {
    kv_barcode_scanner_settings_release(settings);
}
// Turns the bool into the integer 1 or 0 that the C call is given. The settings of a single
// symbology have a second switch, symbology_settings_set_enabled, which takes the integer
// directly.
void KVEngineInterface::barcode_scanner_settings_set_symbology_enabled(KvOpaqueBarcodeScannerSettings* settings,
                                                                       KvSymbology symbology, bool enabled) {
    kv_barcode_scanner_settings_set_symbology_enabled(settings, symbology, enabled ? 1 : 0);
}
// The const on the settings does not extend to the result: the returned handle is mutable and is
// what the symbology_settings setters below take. No retain is added for it.
KvOpaqueSymbologySettings* KVEngineInterface::barcode_scanner_settings_get_symbology_settings(
    const KvOpaqueBarcodeScannerSettings* settings, KvSymbology symbology) {
    return kv_barcode_scanner_settings_get_symbology_settings(settings, symbology);
}
// Properties are addressed by name and come back as a bare integer with no error output, so a
// caller cannot tell from this signature whether the name was known.
int32_t KVEngineInterface::barcode_scanner_settings_get_property(const KvOpaqueBarcodeScannerSettings* settings,
                                                                 const char* name) {
    return kv_barcode_scanner_settings_get_property(settings, name);
}
void KVEngineInterface::barcode_scanner_settings_set_property(KvOpaqueBarcodeScannerSettings* settings,
                                                              const char* name, int32_t value) {
    kv_barcode_scanner_settings_set_property(settings, name, value);
}
uint32_t KVEngineInterface::barcode_scanner_settings_get_max_number_of_codes_per_frame(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(settings);
}
// The count is unsigned, so a negative int passed by a caller converts to a huge number: -1
// arrives as 4294967295.
void KVEngineInterface::barcode_scanner_settings_set_max_number_of_codes_per_frame(
    KvOpaqueBarcodeScannerSettings* settings, uint32_t count) {
    kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(settings, count);
}
int32_t KVEngineInterface::barcode_scanner_settings_get_code_duplicate_filter(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_get_code_duplicate_filter(settings);
}
// The duration is a signed whole number of milliseconds and is not clamped here, so half a second
// is passed as 500 and a negative value reaches the C library unchanged.
void KVEngineInterface::barcode_scanner_settings_set_code_duplicate_filter(KvOpaqueBarcodeScannerSettings* settings,
                                                                           int32_t milliseconds) {
    kv_barcode_scanner_settings_set_code_duplicate_filter(settings, milliseconds);
}
int32_t KVEngineInterface::barcode_scanner_settings_get_code_caching_duration(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_get_code_caching_duration(settings);
}
// Uses the same unit as the duplicate filter but is stored by a separate call; setting one does
// not set the other here.
void KVEngineInterface::barcode_scanner_settings_set_code_caching_duration(KvOpaqueBarcodeScannerSettings* settings,
                                                                           int32_t milliseconds) {
    kv_barcode_scanner_settings_set_code_caching_duration(settings, milliseconds);
}
// Rectangles come back by value, so editing the result changes nothing in the settings until it is
// passed to the matching setter.
KvRectangleF KVEngineInterface::barcode_scanner_settings_get_search_area(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_get_search_area(settings);
}
KvRectangleF KVEngineInterface::barcode_scanner_settings_get_code_location_area_1d(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_get_code_location_area_1d(settings);
}
KvRectangleF KVEngineInterface::barcode_scanner_settings_get_code_location_area_2d(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_get_code_location_area_2d(settings);
}
// The constraint is read and written apart from the location area, and 1D and 2D codes have their
// own pair. Code that copies a location setup must therefore carry over four values, two areas and
// two constraints.
KvCodeLocationConstraint KVEngineInterface::barcode_scanner_settings_get_code_location_constraint_1d(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_get_code_location_constraint_1d(settings);
}
KvCodeLocationConstraint KVEngineInterface::barcode_scanner_settings_get_code_location_constraint_2d(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return kv_barcode_scanner_settings_get_code_location_constraint_2d(settings);
}
// The rectangle is passed on without clamping or reordering, so callers must supply it in the
// coordinates the C library expects.
void KVEngineInterface::barcode_scanner_settings_set_search_area(KvOpaqueBarcodeScannerSettings* settings,
                                                                 KvRectangleF area) {
    kv_barcode_scanner_settings_set_search_area(settings, area);
}
void KVEngineInterface::barcode_scanner_settings_set_code_location_area_1d(KvOpaqueBarcodeScannerSettings* settings,
                                                                           KvRectangleF area) {
    kv_barcode_scanner_settings_set_code_location_area_1d(settings, area);
}
void KVEngineInterface::barcode_scanner_settings_set_code_location_area_2d(KvOpaqueBarcodeScannerSettings* settings,
                                                                           KvRectangleF area) {
    kv_barcode_scanner_settings_set_code_location_area_2d(settings, area);
}
// Affects the constraint for 1D codes only; the 2D one needs its own call even when both should be
// equal.
void KVEngineInterface::barcode_scanner_settings_set_code_location_constraint_1d(
    KvOpaqueBarcodeScannerSettings* settings, KvCodeLocationConstraint constraint) {
    kv_barcode_scanner_settings_set_code_location_constraint_1d(settings, constraint);
}
void KVEngineInterface::barcode_scanner_settings_set_code_location_constraint_2d(
    KvOpaqueBarcodeScannerSettings* settings, KvCodeLocationConstraint constraint) {
    kv_barcode_scanner_settings_set_code_location_constraint_2d(settings, constraint);
}
// Here the setter has an integer result, where the neighbouring ones return nothing. It is handed
// back uninterpreted, and a caller that ignores it loses whatever the C library reported.
int32_t KVEngineInterface::barcode_scanner_settings_set_restricted_scan_area(KvOpaqueBarcodeScannerSettings* settings,
                                                                             bool landscape, KvRectangleF area,
                                                                             KvPointF hotSpot) {
    // The argument order changes on the way: landscape is second in this method but last in the C
    // call. With landscape true the call becomes settings, area, hotSpot, 1, so the two signatures
    // must not be aligned by position.
    return kv_barcode_scanner_settings_set_restricted_scan_area(settings, area, hotSpot, landscape ? 1 : 0);
}
void KVEngineInterface::barcode_scanner_settings_set_code_direction_hint(KvOpaqueBarcodeScannerSettings* settings,
                                                                         KvCodeDirection direction) {
    kv_barcode_scanner_settings_set_code_direction_hint(settings, direction);
}
void KVEngineInterface::barcode_scanner_settings_set_focus_mode(KvOpaqueBarcodeScannerSettings* settings,
                                                                KvCameraFocusMode mode) {
    kv_barcode_scanner_settings_set_focus_mode(settings, mode);
}

KvSymbology KVEngineInterface::symbology_settings_get_symbology(const KvOpaqueSymbologySettings* settings) {
    return kv_symbology_settings_get_symbology(settings);
}
// Keeps the C integer instead of converting it to bool, so callers should test it against zero and
// not compare it with true.
int32_t KVEngineInterface::symbology_settings_is_enabled(const KvOpaqueSymbologySettings* settings) {
    return kv_symbology_settings_is_enabled(settings);
}
void KVEngineInterface::symbology_settings_set_enabled(KvOpaqueSymbologySettings* settings, int32_t enabled) {
    kv_symbology_settings_set_enabled(settings, enabled);
}
int32_t KVEngineInterface::symbology_settings_is_color_inverted_enabled(const KvOpaqueSymbologySettings* settings) {
    return kv_symbology_settings_is_color_inverted_enabled(settings);
}
void KVEngineInterface::symbology_settings_set_color_inverted_enabled(KvOpaqueSymbologySettings* settings,
                                                                      int32_t enabled) {
    kv_symbology_settings_set_color_inverted_enabled(settings, enabled);
}
// The checksums travel as one integer in both directions. The setter passes on the whole value
// without merging it with the current one, so a caller wanting to keep part of it must read it
// first.
int32_t KVEngineInterface::symbology_settings_get_checksums(const KvOpaqueSymbologySettings* settings) {
    return kv_symbology_settings_get_checksums(settings);
}
void KVEngineInterface::symbology_settings_set_checksums(KvOpaqueSymbologySettings* settings, int32_t checksums) {
    kv_symbology_settings_set_checksums(settings, checksums);
}
// Both results arrive through output pointers and belong together: counts receives the array and
// count its length. This method neither copies nor frees the array.
void KVEngineInterface::symbology_settings_get_active_symbol_counts(const KvOpaqueSymbologySettings* settings,
                                                                    uint16_t** counts, uint16_t* count) {
    kv_symbology_settings_get_active_symbol_counts(settings, counts, count);
}
// The length is 16 bits wide, so a larger container size wraps when converted: 65536 would arrive
// as 0. Callers pass the number of elements, not of bytes.
void KVEngineInterface::symbology_settings_set_active_symbol_counts(KvOpaqueSymbologySettings* settings,
                                                                    const uint16_t* counts, uint16_t count) {
    kv_symbology_settings_set_active_symbol_counts(settings, counts, count);
}
// Extensions are selected by name, and the answer is an integer to be tested against zero, as with
// the other symbology switches.
int32_t KVEngineInterface::symbology_settings_is_extension_enabled(const KvOpaqueSymbologySettings* settings,
                                                                   const char* extension) {
    return kv_symbology_settings_is_extension_enabled(settings, extension);
}
void KVEngineInterface::symbology_settings_set_extension_enabled(KvOpaqueSymbologySettings* settings,
                                                                 const char* extension, int32_t enabled) {
    kv_symbology_settings_set_extension_enabled(settings, extension, enabled);
}
// Returns an array of strings without a separate count, in contrast to the active symbol counts
// above. The pointer is passed back untouched, so neither the array nor its strings are copied or
// freed here.
char** KVEngineInterface::symbology_settings_get_enabled_extensions(const KvOpaqueSymbologySettings* settings) {
    return kv_symbology_settings_get_enabled_extensions(settings);
}
const char* KVEngineInterface::symbology_to_string(KvSymbology symbology) {
    return kv_symbology_to_string(symbology);
}

// Retain and release act on the C handle directly. A wrapper that is copied has to retain once per
// copy, or the releases will outnumber the references.
void KVEngineInterface::barcode_retain(KvOpaqueBarcode* barcode) {
    kv_barcode_retain(barcode);
}
void KVEngineInterface::barcode_release(KvOpaqueBarcode* barcode) {
    kv_barcode_release(barcode);
}
KvSymbology KVEngineInterface::barcode_get_symbology(const KvOpaqueBarcode* barcode) {
    return kv_barcode_get_symbology(barcode);
}
// The KvByteArray struct is returned by value, which copies the struct and not the bytes it refers
// to.
KvByteArray KVEngineInterface::barcode_get_data(const KvOpaqueBarcode* barcode) {
    return kv_barcode_get_data(barcode);
}
// A separate conversion from barcode_get_data: the result is another KvByteArray, and the caller
// handles it independently of the raw data.
KvByteArray KVEngineInterface::barcode_convert_data_to_utf8(const KvOpaqueBarcode* barcode) {
    return kv_barcode_convert_data_to_utf8(barcode);
}
// Takes the struct by value, so the caller's own copy is not changed and still holds its old
// contents afterwards. That copy must not be read or passed here a second time.
void KVEngineInterface::byte_array_free(KvByteArray array) {
    kv_byte_array_free(array);
}
KvQuadrilateral KVEngineInterface::barcode_get_location(const KvOpaqueBarcode* barcode) {
    return kv_barcode_get_location(barcode);
}
// The result is narrowed to bool, so a non-zero answer reads as true. The two tests that follow
// work the same way, while the symbology switches above keep their integers.
bool KVEngineInterface::barcode_is_recognized(const KvOpaqueBarcode* barcode) {
    return kv_barcode_is_recognized(barcode);
}
bool KVEngineInterface::barcode_is_gs1_data_carrier(const KvOpaqueBarcode* barcode) {
    return kv_barcode_is_gs1_data_carrier(barcode);
}
bool KVEngineInterface::barcode_is_color_inverted(const KvOpaqueBarcode* barcode) {
    return kv_barcode_is_color_inverted(barcode);
}
int32_t KVEngineInterface::barcode_get_symbol_count(const KvOpaqueBarcode* barcode) {
    return kv_barcode_get_symbol_count(barcode);
}
KvCompositeFlag KVEngineInterface::barcode_get_composite_flag(const KvOpaqueBarcode* barcode) {
    return kv_barcode_get_composite_flag(barcode);
}

// Gives the bound for barcode_array_get_item_at: with a size of 3 the indexes are 0, 1 and 2, and
// with 0 there is nothing to fetch.
uint32_t KVEngineInterface::barcode_array_get_size(const KvOpaqueBarcodeArray* array) {
    return kv_barcode_array_get_size(array);
}
// The index is not checked here, so loops must stay below the array's size. No retain is added to
// the returned barcode, and code that keeps it has to consider its lifetime apart from that of the
// array.
KvOpaqueBarcode* KVEngineInterface::barcode_array_get_item_at(const KvOpaqueBarcodeArray* array, uint32_t index) {
    return kv_barcode_array_get_item_at(array, index);
}
void KVEngineInterface::barcode_array_release(KvOpaqueBarcodeArray* array) {
    kv_barcode_array_release(array);
}
void KVEngineInterface::barcode_scanner_session_retain(KvOpaqueBarcodeScannerSession* session) {
    kv_barcode_scanner_session_retain(session);
}
void KVEngineInterface::barcode_scanner_session_release(KvOpaqueBarcodeScannerSession* session) {
    kv_barcode_scanner_session_release(session);
}
// The session is only read, yet the array comes back as a mutable handle, the type
// barcode_array_release takes. Nothing is released here, and the same holds for the other two code
// lists.
KvOpaqueBarcodeArray* KVEngineInterface::barcode_scanner_session_get_newly_recognized_codes(
    const KvOpaqueBarcodeScannerSession* session) {
    return kv_barcode_scanner_session_get_newly_recognized_codes(session);
}
KvOpaqueBarcodeArray* KVEngineInterface::barcode_scanner_session_get_all_recognized_codes(
    const KvOpaqueBarcodeScannerSession* session) {
    return kv_barcode_scanner_session_get_all_recognized_codes(session);
}
// Localized codes come as the same array type as recognized ones, so barcode_is_recognized is the
// way to tell them apart once they are handled together.
KvOpaqueBarcodeArray* KVEngineInterface::barcode_scanner_session_get_newly_localized_codes(
    const KvOpaqueBarcodeScannerSession* session) {
    return kv_barcode_scanner_session_get_newly_localized_codes(session);
}
void KVEngineInterface::barcode_scanner_session_clear(KvOpaqueBarcodeScannerSession* session) {
    kv_barcode_scanner_session_clear(session);
}

// The callback table and the user data are passed on as plain pointers, with no copy or ownership
// taken here. The user data should stay valid for as long as the tracker may call back with it.
KvOpaqueObjectTracker* KVEngineInterface::object_tracker_new(KvOpaqueRecognitionContext* context,
                                                             const KvObjectTrackerCallbacks* callbacks,
                                                             void* userData) {
    return kv_object_tracker_new(context, callbacks, userData);
}
// Takes the integer form of the switch, so a caller holding a bool relies on its conversion to 1
// or 0.
void KVEngineInterface::object_tracker_set_enabled(KvOpaqueObjectTracker* tracker, int32_t enabled) {
    kv_object_tracker_set_enabled(tracker, enabled);
}
void KVEngineInterface::object_tracker_release(KvOpaqueObjectTracker* tracker) {
    kv_object_tracker_release(tracker);
}
KvTrackedObjectType KVEngineInterface::tracked_object_get_type(const KvOpaqueTrackedObject* object) {
    return kv_tracked_object_get_type(object);
}
uint32_t KVEngineInterface::tracked_object_get_id(const KvOpaqueTrackedObject* object) {
    return kv_tracked_object_get_id(object);
}
KvQuadrilateral KVEngineInterface::tracked_object_get_location(const KvOpaqueTrackedObject* object) {
    return kv_tracked_object_get_location(object);
}

// The rate is in operations per second and not an interval: 2.0 asks for two operations a second,
// or one per 500 milliseconds on average.
KvOpaqueRateLimit* KVEngineInterface::rate_limit_new(float operationsPerSecond) {
    return kv_rate_limit_new(operationsPerSecond);
}
void KVEngineInterface::rate_limit_free(KvOpaqueRateLimit* limit) {
    kv_rate_limit_free(limit);
}
// Changes the target of an existing limit in the same unit as at creation. Resetting the
// statistics is a separate call that is not made here.
void KVEngineInterface::rate_limit_set_ops_target(KvOpaqueRateLimit* limit, float operationsPerSecond) {
    kv_rate_limit_set_ops_target(limit, operationsPerSecond);
}
void KVEngineInterface::rate_limit_reset_statistics(KvOpaqueRateLimit* limit) {
    kv_rate_limit_reset_statistics(limit);
}
bool KVEngineInterface::rate_limit_try(KvOpaqueRateLimit* limit) {
    return kv_rate_limit_try(limit);
}

// A description is built step by step: create it, set the layout, dimensions, memory size and
// planes, pass it with the pixel data to recognition_context_process_frame, then release it.
KvOpaqueImageDescription* KVEngineInterface::image_description_new() {
    return kv_image_description_new();
}
void KVEngineInterface::image_description_release(KvOpaqueImageDescription* description) {
    kv_image_description_release(description);
}
void KVEngineInterface::image_description_set_layout(KvOpaqueImageDescription* description, KvImageLayout layout) {
    kv_image_description_set_layout(description, layout);
}
void KVEngineInterface::image_description_set_width(KvOpaqueImageDescription* description, uint32_t width) {
    kv_image_description_set_width(description, width);
}
void KVEngineInterface::image_description_set_height(KvOpaqueImageDescription* description, uint32_t height) {
    kv_image_description_set_height(description, height);
}
// The size is 32 bits wide, so a size_t has to fit before it is passed: 4294967296 would arrive as
// 0.
void KVEngineInterface::image_description_set_memory_size(KvOpaqueImageDescription* description, uint32_t size) {
    kv_image_description_set_memory_size(description, size);
}
// Offset and row bytes are set by separate calls for each plane and are not compared with the
// memory size here, so the caller must keep the planes inside the buffer.
void KVEngineInterface::image_description_set_first_plane_offset(KvOpaqueImageDescription* description,
                                                                 uint32_t offset) {
    kv_image_description_set_first_plane_offset(description, offset);
}
void KVEngineInterface::image_description_set_first_plane_row_bytes(KvOpaqueImageDescription* description,
                                                                    uint32_t rowBytes) {
    kv_image_description_set_first_plane_row_bytes(description, rowBytes);
}
// The second plane has its own offset and row bytes; nothing is derived here from the values given
// for the first.
void KVEngineInterface::image_description_set_second_plane_offset(KvOpaqueImageDescription* description,
                                                                  uint32_t offset) {
    kv_image_description_set_second_plane_offset(description, offset);
}
void KVEngineInterface::image_description_set_second_plane_row_bytes(KvOpaqueImageDescription* description,
                                                                     uint32_t rowBytes) {
    kv_image_description_set_second_plane_row_bytes(description, rowBytes);
}

// Within this class the name free means this method and hides the C library function. The pointer
// goes to kv_free, so it is meant for memory that the engine handed out, not for blocks from
// another allocator.
void KVEngineInterface::free(void* pointer) {
    kv_free(pointer);
}
// Takes the address of the error, where byte_array_free takes a copy, so the C function works on
// the caller's own struct.
void KVEngineInterface::error_free(KvError* error) {
    kv_error_free(error);
}
