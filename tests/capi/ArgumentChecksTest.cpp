/*
 * Pins down how the C interface treats bad arguments: a null or invalid one ends the process with
 * a message on stderr, while a null handed to a release function is accepted. The fixture builds
 * real handles, two tables pair an expected message with a call that provokes it, and line() turns
 * the message into the pattern for EXPECT_DEATH. The calls in the tables run in child processes,
 * so an abort leaves the fixture's handles usable for the next row. Messages are compared word for
 * word, so a function or parameter renamed in the interface has to be renamed here too.
 */
#include "korvane/kv_interface.h"

#include "capi/KvEncodingArrays.h"
#include "capi/KvEngineTestEntries.h"
#include "capi/KvHandles.h"
#include "base/KbDummyCamera.h"
#include "base/TemporaryDirectory.h"
#include "platform/KvPlatformImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One row of a table. The call is stored and not made while the table is built, because making it
// ends the process; it is made inside EXPECT_DEATH.
struct Check {
    std::string message;
    // Rows that use fixture members or locals capture by reference, so a Check must not outlive
    // the test body that built it.
    std::function<void()> call;
};

// Valid handles for the arguments before the one that is null.
class ArgumentChecks : public ::testing::Test {
protected:
    // The camera comes from a plain new and not from an interface function, so the fixture takes a
    // reference of its own here, which kv_camera_release gives back in the destructor.
    ArgumentChecks() { camera_->retain(); }
    // This body runs before the members are destroyed, so the context is released while cache_,
    // the directory whose path it was given, still exists. The handles are raw pointers: one added
    // to the fixture needs its release added here.
    ~ArgumentChecks() override {
        kv_barcode_encoder_release(encoder_);
        kv_barcode_scanner_release(scanner_);
        kv_recognition_context_release(context_);
        kv_image_description_release(description_);
        // symbology_ has no release of its own: it was obtained from settings_ through a getter,
        // and nothing uses it once settings_ is given back.
        kv_barcode_scanner_settings_release(settings_);
        kv_camera_release(kvHandle<KvOpaqueCamera>(camera_));
    }

    // Members are initialised in the order of declaration and several initialisers read earlier
    // members, so the order matters: settings_ before symbology_ and scanner_, cache_ before
    // context_, and context_ before scanner_. A handle that came out null would make the rows for
    // later arguments report the wrong parameter.
    KvOpaqueImageDescription* description_ = kv_image_description_new();
    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueSymbologySettings* symbology_ =
        kv_barcode_scanner_settings_get_symbology_settings(settings_, KV_SYMBOLOGY_CODE128);
    KbDummyCamera* camera_ = new KbDummyCamera(4);
    TemporaryDirectory cache_;
    // The sixth argument is null here as it is in the rows below, and it has no row of its own:
    // the five strings before it are the ones that must not be null.
    KvOpaqueRecognitionContext* context_ =
        kv_recognition_context_new_full(cache_.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr);
    KvOpaqueBarcodeScanner* scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
    KvOpaqueBarcodeEncoder* encoder_ = kv_barcode_encoder_new_with_symbology(KV_SYMBOLOGY_EAN13, 0);
    // Four bytes for a picture of 2 by 2 gray pixels. image_ and plane_ both keep a pointer to
    // this array, which is valid for as long as the fixture lives.
    const uint8_t pixels_[4] = {0, 255, 255, 0};
    const KvPlatformImage image_{pixels_, 2, 2, 0, KV_PLATFORM_PIXEL_FORMAT_GRAY_8, KV_PLATFORM_IMAGE_ORIENTATION_UP};
    const KvImagePlane plane_{KV_IMAGE_CHANNEL_Y, 2, 2, 1, 0, 1, 1, pixels_};
};

// Regular-expression form of a literal message on a line of its own.
std::string line(const std::string& message) {
    // The caret and the newline at the end fix both ends of the message: a prefix in front of the
    // function name, or more words after the argument, is a mismatch.
    std::string pattern = "^";
    for (const char c : message) {
        // Characters with a meaning in regular expressions get a backslash, the backslash itself
        // included. The range message needs it: "[1, 5)" becomes "\[1, 5\)", where the bare
        // bracket would open a character set that nothing closes.
        if (std::string("^$.|?*+()[]{}\\").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "\n";
}

}  // namespace

// Covers the functions that take no recognition context, scanner, session or encoder. A null first
// argument is the common case; where a later argument is the one at fault, those before it are
// valid, since the message has to name the right one.
TEST_F(ArgumentChecks, NullArgumentsAbortNamingTheFunctionAndTheArgument) {
    KvOpaqueCamera* camera = kvHandle<KvOpaqueCamera>(camera_);
    // A place for kv_image_load to write to, so that the null file name is the sole fault in that
    // row; counts serves the row for num_counts in the same way.
    KvOpaqueImage* image = nullptr;
    uint16_t* counts = nullptr;
    // Rows with two nulls fix the order of the checks: kv_is_sharp with null for both pointers has
    // to report descr, and with a real description it reports data. One row has no null at all:
    // EAN-13 and EAN-8 combined with | are refused as an invalid symbology. A new row needs the
    // text exactly as the interface prints it.
    const std::vector<Check> checks = {
        {"kv_image_description_retain: description must not be null", [] { kv_image_description_retain(nullptr); }},
        {"kv_image_description_set_width: description must not be null",
         [] { kv_image_description_set_width(nullptr, 1); }},
        {"kv_image_description_get_layout: description must not be null",
         [] { kv_image_description_get_layout(nullptr); }},
        {"kv_image_load: file_name must not be null", [&] { kv_image_load(nullptr, &image); }},
        {"kv_image_load: out must not be null", [] { kv_image_load("frame.bytes", nullptr); }},
        {"kv_image_retain: image must not be null", [] { kv_image_retain(nullptr); }},
        {"kv_image_get_description: image must not be null", [] { kv_image_get_description(nullptr); }},
        {"kv_image_get_data: image must not be null", [] { kv_image_get_data(nullptr); }},
        {"kv_is_sharp: descr must not be null", [] { kv_is_sharp(nullptr, nullptr, 1, 1, {0, 0, 1, 1}); }},
        {"kv_is_sharp: data must not be null", [&] { kv_is_sharp(description_, nullptr, 1, 1, {0, 0, 1, 1}); }},
        {"kv_barcode_retain: barcode must not be null", [] { kv_barcode_retain(nullptr); }},
        {"kv_barcode_get_data: barcode must not be null", [] { kv_barcode_get_data(nullptr); }},
        {"kv_barcode_get_location: barcode must not be null", [] { kv_barcode_get_location(nullptr); }},
        {"kv_barcode_array_retain: array must not be null", [] { kv_barcode_array_retain(nullptr); }},
        {"kv_barcode_array_get_item_at: array must not be null", [] { kv_barcode_array_get_item_at(nullptr, 0); }},
        {"kv_string_array_retain: array must not be null", [] { kv_string_array_retain(nullptr); }},
        {"kv_string_array_get_item_at: array must not be null", [] { kv_string_array_get_item_at(nullptr, 0); }},
        {"kv_encoding_array_assign: array must not be null",
         [] { kv_encoding_array_assign(nullptr, 0, "UTF-8", 0, 1); }},
        {"kv_rate_limit_try: limit must not be null", [] { kv_rate_limit_try(nullptr); }},
        {"kv_rate_limit_set_ops_target: limit must not be null", [] { kv_rate_limit_set_ops_target(nullptr, 1); }},
        {"kv_rate_limit_reset_statistics: limit must not be null", [] { kv_rate_limit_reset_statistics(nullptr); }},
        {"kv_rate_limit_get_current_ops: limit must not be null", [] { kv_rate_limit_get_current_ops(nullptr); }},
        {"kv_framerate_get_fps: frame_rate must not be null", [] { kv_framerate_get_fps(nullptr); }},
        {"kv_framerate_get_frame_interval: frame_rate must not be null",
         [] { kv_framerate_get_frame_interval(nullptr); }},
        {"kv_camera_new_from_path: device_path must not be null", [] { kv_camera_new_from_path(nullptr, 4); }},
        {"kv_camera_retain: camera must not be null", [] { kv_camera_retain(nullptr); }},
        {"kv_camera_get_frame: camera must not be null", [] { kv_camera_get_frame(nullptr, nullptr); }},
        {"kv_camera_enqueue_frame_data: frame_data must not be null",
         [&] { kv_camera_enqueue_frame_data(camera, nullptr); }},
        {"kv_camera_query_supported_resolutions: resolution_array must not be null",
         [&] { kv_camera_query_supported_resolutions(camera, nullptr, 4); }},
        {"kv_focus_state_machine_retain: machine must not be null", [] { kv_focus_state_machine_retain(nullptr); }},
        {"kv_focus_state_machine_update: machine must not be null", [] { kv_focus_state_machine_update(nullptr); }},
        {"kv_focus_state_machine_reset: machine must not be null", [] { kv_focus_state_machine_reset(nullptr); }},
        {"kv_focus_state_machine_manual_focus_at_point: machine must not be null",
         [] { kv_focus_state_machine_manual_focus_at_point(nullptr, {0.5f, 0.5f}); }},
        {"kv_barcode_scanner_settings_retain: settings must not be null",
         [] { kv_barcode_scanner_settings_retain(nullptr); }},
        {"kv_barcode_scanner_settings_clone: settings must not be null",
         [] { kv_barcode_scanner_settings_clone(nullptr); }},
        {"kv_barcode_scanner_settings_as_json: settings must not be null",
         [] { kv_barcode_scanner_settings_as_json(nullptr); }},
        {"kv_barcode_scanner_settings_get_property: settings must not be null",
         [] { kv_barcode_scanner_settings_get_property(nullptr, "name"); }},
        {"kv_barcode_scanner_settings_set_search_area: settings must not be null",
         [] { kv_barcode_scanner_settings_set_search_area(nullptr, {0, 0, 1, 1}); }},
        {"kv_barcode_scanner_settings_set_symbology_enabled: invalid symbology",
         [&] { kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_EAN13 | KV_SYMBOLOGY_EAN8, 1); }},
        {"kv_symbology_settings_retain: settings must not be null", [] { kv_symbology_settings_retain(nullptr); }},
        {"kv_symbology_settings_get_checksums: settings must not be null",
         [] { kv_symbology_settings_get_checksums(nullptr); }},
        {"kv_symbology_settings_set_extension_enabled: extension must not be null",
         [&] { kv_symbology_settings_set_extension_enabled(symbology_, nullptr, 1); }},
        {"kv_symbology_settings_set_active_symbol_counts: active_counts must not be null",
         [&] { kv_symbology_settings_set_active_symbol_counts(symbology_, nullptr, 0); }},
        {"kv_symbology_settings_get_active_symbol_counts: num_counts must not be null",
         [&] { kv_symbology_settings_get_active_symbol_counts(symbology_, &counts, nullptr); }},
        {"kv_barcode_scanner_settings_setup_for_ui_image: settings must not be null",
         [&] { kv_barcode_scanner_settings_setup_for_ui_image(nullptr, &image_); }},
        {"kv_barcode_scanner_settings_setup_for_ui_image: image must not be null",
         [&] { kv_barcode_scanner_settings_setup_for_ui_image(settings_, nullptr); }},
    };
    // The call is made in a child process, which must die with the expected text on stderr; a call
    // that returns counts as a failure. EXPECT_DEATH is not fatal, so the remaining rows still
    // run, and the streamed message tells which row failed.
    for (const Check& check : checks)
        EXPECT_DEATH(check.call(), line(check.message)) << check.message;
}

// Does the same for the context, scanner, session and encoder functions, and adds faults other
// than null: a plane count out of range and an invalid image channel.
// kv_recognition_context_new_full gets one row per string, each with that string null among valid
// ones.
TEST_F(ArgumentChecks, TheScanningFamiliesCheckTheirArgumentsToo) {
    KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
    // A good plane followed by one whose channel is 0x80, so the channel of a later plane has to
    // be looked at as well. Apart from the channel the second entry repeats the values of plane_.
    const KvImagePlane badChannel[] = {plane_, {0x80, 2, 2, 1, 0, 1, 1, pixels_}};
    // The plane count is valid from 1 to 4, and 0 and 5 lie just outside; the row with 5 passes
    // the address of a single plane, so the count has to be refused before the planes are read.
    // The name in a message belongs to the function whose check fires, which need not be the one
    // called: kv_recognition_context_process_image with a null context reports
    // kv_recognition_context_start_new_frame_sequence, and a bad channel reports
    // convertPublicToInternalChannel. Both rows break if the check moves to another function.
    const std::vector<Check> checks = {
        {"kv_recognition_context_new_full: writable_data_path must not be null",
         [] { kv_recognition_context_new_full(nullptr, "linux", "6.1", "test", "x86_64", nullptr); }},
        {"kv_recognition_context_new_full: platform must not be null",
         [] { kv_recognition_context_new_full("/tmp", nullptr, "6.1", "test", "x86_64", nullptr); }},
        {"kv_recognition_context_new_full: platform_version must not be null",
         [] { kv_recognition_context_new_full("/tmp", "linux", nullptr, "test", "x86_64", nullptr); }},
        {"kv_recognition_context_new_full: framework must not be null",
         [] { kv_recognition_context_new_full("/tmp", "linux", "6.1", nullptr, "x86_64", nullptr); }},
        {"kv_recognition_context_new_full: device_model_name must not be null",
         [] { kv_recognition_context_new_full("/tmp", "linux", "6.1", "test", nullptr, nullptr); }},
        {"kv_recognition_context_retain: context must not be null", [] { kv_recognition_context_retain(nullptr); }},
        {"kv_recognition_context_start_new_frame_sequence: context must not be null",
         [] { kv_recognition_context_start_new_frame_sequence(nullptr); }},
        {"kv_recognition_context_end_frame_sequence: context must not be null",
         [] { kv_recognition_context_end_frame_sequence(nullptr); }},
        {"kv_recognition_context_process_frame: context must not be null",
         [&] { kv_recognition_context_process_frame(nullptr, description_, pixels_); }},
        {"kv_recognition_context_process_frame: image_description must not be null",
         [&] { kv_recognition_context_process_frame(context_, nullptr, pixels_); }},
        {"kv_recognition_context_process_frame: image_data must not be null",
         [&] { kv_recognition_context_process_frame(context_, description_, nullptr); }},
        {"kv_recognition_context_process_frame_with_locations: context must not be null",
         [&] { kv_recognition_context_process_frame_with_locations(nullptr, description_, pixels_, {}); }},
        {"kv_recognition_context_process_planes: context must not be null",
         [&] { kv_recognition_context_process_planes(nullptr, &plane_, 1); }},
        {"kv_recognition_context_process_planes: planes must not be null",
         [&] { kv_recognition_context_process_planes(context_, nullptr, 1); }},
        {"kv_recognition_context_process_planes: num_planes not in range [1, 5)",
         [&] { kv_recognition_context_process_planes(context_, &plane_, 0); }},
        {"kv_recognition_context_process_planes: num_planes not in range [1, 5)",
         [&] { kv_recognition_context_process_planes(context_, &plane_, 5); }},
        {"convertPublicToInternalChannel: invalid image channel",
         [&] {
             // Started inside the call, so the open sequence exists in the child process alone and
             // context_ stays as it was for the rows that follow.
             kv_recognition_context_start_new_frame_sequence(context_);
             kv_recognition_context_process_planes(context_, badChannel, 2);
         }},
        {"kv_recognition_context_start_new_frame_sequence: context must not be null",
         [&] { kv_recognition_context_process_image(nullptr, &image_); }},
        {"kv_recognition_context_report_camera_facing_direction: context must not be null",
         [] { kv_recognition_context_report_camera_facing_direction(nullptr, 1); }},
        {"kv_recognition_context_seed_rand: context must not be null", [] { kv_recognition_context_seed_rand(nullptr, 1); }},
        {"kv_recognition_context_set_fake_dt: context must not be null",
         [] { kv_recognition_context_set_fake_dt(nullptr, 0.1f); }},
        {"kv_recognition_context_report_device_orientation: context must not be null",
         [] { kv_recognition_context_report_device_orientation(nullptr, 1); }},
        {"kv_recognition_context_report_auto_focus_start: context must not be null",
         [] { kv_recognition_context_report_auto_focus_start(nullptr); }},
        {"kv_recognition_context_report_auto_focus_done: context must not be null",
         [] { kv_recognition_context_report_auto_focus_done(nullptr); }},
        {"kv_recognition_context_set_device_name: context must not be null",
         [] { kv_recognition_context_set_device_name(nullptr, "name"); }},
        {"kv_recognition_context_set_geographical_location: context must not be null",
         [] { kv_recognition_context_set_geographical_location(nullptr, 0, 0); }},
        {"kv_barcode_scanner_new_with_settings: context must not be null",
         [&] { kv_barcode_scanner_new_with_settings(nullptr, settings_); }},
        {"kv_barcode_scanner_new_with_settings: settings must not be null",
         [&] { kv_barcode_scanner_new_with_settings(context_, nullptr); }},
        {"kv_barcode_scanner_retain: scanner must not be null", [] { kv_barcode_scanner_retain(nullptr); }},
        {"kv_barcode_scanner_get_session: scanner must not be null", [] { kv_barcode_scanner_get_session(nullptr); }},
        {"kv_barcode_scanner_apply_settings: scanner must not be null",
         [&] { kv_barcode_scanner_apply_settings(nullptr, settings_); }},
        {"kv_barcode_scanner_apply_settings: settings must not be null",
         [&] { kv_barcode_scanner_apply_settings(scanner_, nullptr); }},
        {"kv_barcode_scanner_is_setup_complete: scanner must not be null",
         [] { kv_barcode_scanner_is_setup_complete(nullptr); }},
        {"kv_barcode_scanner_wait_for_setup_completed: scanner must not be null",
         [] { kv_barcode_scanner_wait_for_setup_completed(nullptr); }},
        {"kv_barcode_scanner_unload_blurry_tables: scanner must not be null",
         [] { kv_barcode_scanner_unload_blurry_tables(nullptr); }},
        {"kv_barcode_scanner_release_localization_resources: scanner must not be null",
         [] { kv_barcode_scanner_release_localization_resources(nullptr); }},
        {"kv_barcode_scanner_get_last_frame_result: scanner must not be null",
         [] { kv_barcode_scanner_get_last_frame_result(nullptr); }},
        {"kv_barcode_scanner_get_last_frame_debug_images: scanner must not be null",
         [] { kv_barcode_scanner_get_last_frame_debug_images(nullptr); }},
        {"kv_barcode_scanner_session_retain: session must not be null",
         [] { kv_barcode_scanner_session_retain(nullptr); }},
        {"kv_barcode_scanner_session_get_newly_recognized_codes: session must not be null",
         [] { kv_barcode_scanner_session_get_newly_recognized_codes(nullptr); }},
        {"kv_barcode_scanner_session_get_newly_localized_codes: session must not be null",
         [] { kv_barcode_scanner_session_get_newly_localized_codes(nullptr); }},
        {"kv_barcode_scanner_session_get_all_recognized_codes: session must not be null",
         [] { kv_barcode_scanner_session_get_all_recognized_codes(nullptr); }},
        {"kv_barcode_scanner_session_clear: session must not be null", [] { kv_barcode_scanner_session_clear(nullptr); }},
        {"kv_barcode_scanner_session_get_last_processed_frame_id: session must not be null",
         [] { kv_barcode_scanner_session_get_last_processed_frame_id(nullptr); }},
        {"kv_barcode_encoder_set_margin: encoder must not be null",
         [] { kv_barcode_encoder_set_margin(nullptr, 1, 1, 1, 1); }},
        {"kv_barcode_encoder_set_height: encoder must not be null", [] { kv_barcode_encoder_set_height(nullptr, 1); }},
        {"kv_barcode_encoder_set_unit_size: encoder must not be null",
         [] { kv_barcode_encoder_set_unit_size(nullptr, 1); }},
        {"kv_barcode_encoder_set_blur_kernel_index_1d: encoder must not be null",
         [] { kv_barcode_encoder_set_blur_kernel_index_1d(nullptr, 1); }},
        {"kv_barcode_encoder_create_image: encoder must not be null",
         [] { kv_barcode_encoder_create_image(nullptr, "5901234123457"); }},
    };
    // Fatal, unlike the rows below: without a session from a valid scanner the rest is not run.
    ASSERT_NE(session, nullptr);
    for (const Check& check : checks)
        EXPECT_DEATH(check.call(), line(check.message)) << check.message;
}

// Callers may release a handle without looking at it first. These calls run in the test process
// itself, so one that aborted on null would end the whole program and not just fail an
// expectation.
TEST_F(ArgumentChecks, ReleasingNullIsQuiet) {
    // Capturing starts before the first release and ends with GetCapturedStderr, so a release
    // added to the list has to stand between the two to be covered.
    testing::internal::CaptureStderr();
    kv_image_description_release(nullptr);
    kv_image_release(nullptr);
    kv_barcode_release(nullptr);
    kv_barcode_array_release(nullptr);
    kv_string_array_release(nullptr);
    kv_camera_release(nullptr);
    kv_focus_state_machine_release(nullptr);
    kv_barcode_scanner_settings_release(nullptr);
    kv_symbology_settings_release(nullptr);
    kv_rate_limit_free(nullptr);
    kv_recognition_context_release(nullptr);
    kv_barcode_scanner_release(nullptr);
    kv_barcode_scanner_session_release(nullptr);
    kv_barcode_encoder_release(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
