#include "korvane/kv_interface.h"

#include "capi/KvEncodingArrays.h"
#include "capi/KvHandles.h"
#include "base/KbDummyCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Check {
    std::string message;
    std::function<void()> call;
};

// Valid handles for the arguments before the one that is null.
class ArgumentChecks : public ::testing::Test {
protected:
    ArgumentChecks() { camera_->retain(); }
    ~ArgumentChecks() override {
        kv_image_description_release(description_);
        kv_barcode_scanner_settings_release(settings_);
        kv_camera_release(kvHandle<KvOpaqueCamera>(camera_));
    }

    KvOpaqueImageDescription* description_ = kv_image_description_new();
    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueSymbologySettings* symbology_ =
        kv_barcode_scanner_settings_get_symbology_settings(settings_, KV_SYMBOLOGY_CODE128);
    KbDummyCamera* camera_ = new KbDummyCamera(4);
};

// Regular-expression form of a literal message on a line of its own.
std::string line(const std::string& message) {
    std::string pattern = "^";
    for (const char c : message) {
        if (std::string("^$.|?*+()[]{}\\").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "\n";
}

}  // namespace

TEST_F(ArgumentChecks, NullArgumentsAbortNamingTheFunctionAndTheArgument) {
    KvOpaqueCamera* camera = kvHandle<KvOpaqueCamera>(camera_);
    KvOpaqueImage* image = nullptr;
    uint16_t* counts = nullptr;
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
    };
    for (const Check& check : checks)
        EXPECT_DEATH(check.call(), line(check.message)) << check.message;
}

TEST_F(ArgumentChecks, ReleasingNullIsQuiet) {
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
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
