// Annotation files in each form through kv_annotated_image_load, and what loads
// through kv_test_prepare with flags and a reference point chosen by the input.
#include "support/FuzzFolder.h"
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"
#include "korvane/kv_test_image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr const char* kNames[] = {"annotation.kv_prop", "annotation.txt", "annotation.properties"};

// Reinterprets 32 input bits as a float, so NaN, infinities and denormals occur too; 0x7F800000,
// for instance, gives infinity.
float anyFloat(FuzzInput& input) {
    const uint32_t bits = input.u32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    // The divisor must match the number of entries in kNames.
    const char* name = kNames[input.byte() % 3];
    // Keeps the low five bits, so flags range from 0 to 31: a byte of 37 gives 5.
    const KvTestPrepareFlags flags = input.byte() % 32;
    // Braces fix the evaluation order, first coordinate before second, so the same input always
    // gives the same point.
    const KvPointF reference{anyFloat(input), anyFloat(input)};
    const std::string path = FuzzFolder::instance().write(name, input.rest());
    KvOpaqueAnnotatedImage* image = kv_annotated_image_load(path.c_str());
    // Returning here leaks nothing, as the settings are not made yet.
    if (image == nullptr)
        return 0;
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    kv_test_prepare(image, FuzzScanner::all().context(), nullptr, settings, flags, reference);
    kv_barcode_scanner_settings_release(settings);
    kv_annotated_image_release(image);
    return 0;
}
