// Scanner settings from any JSON text; what was read must write itself out as a
// text that reads again.
#include "korvane/kv_interface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    KvError error{};
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new_from_json(json.c_str(), &error);
    kv_error_free(&error);
    if (settings == nullptr)
        return 0;
    char* written = kv_barcode_scanner_settings_as_json(settings);
    KvOpaqueBarcodeScannerSettings* reread = kv_barcode_scanner_settings_new_from_json(written, nullptr);
    if (reread == nullptr)
        std::abort();
    kv_barcode_scanner_settings_release(reread);
    kv_free(written);
    kv_barcode_scanner_settings_release(settings);
    return 0;
}
