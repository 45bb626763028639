// Transformations from any JSON description, run on up to three inputs chosen by
// the input; every record they give must be readable.
#include "support/FuzzInput.h"

#include "korvane/kp_transformation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    // Zero to three records. With none, the transformation gets a count of 0 and a data pointer
    // that may be null.
    const size_t count = input.byte() % 4;
    std::vector<KpOpaqueTransformationData*> inputs;
    for (size_t i = 0; i < count; ++i) {
        // Each text spends one byte on its length, taken modulo limit + 1: a byte of 20 with limit
        // 8 gives 20 % 9 = 2 bytes. Once the input has run out the records are still made, with
        // empty texts.
        const std::string type = input.sizedText(8);
        const std::string text = input.sizedText(64);
        const std::string raw = input.sizedText(16);
        // The type goes over as a C string and so ends at its first zero byte, while text and raw
        // carry their lengths and may hold zero bytes.
        inputs.push_back(kp_transformation_data_new(type.c_str(), text.data(), text.size(), raw.data(), raw.size()));
    }
    const std::string json = input.rest();
    KpOpaqueTransformation* transformation = kp_transformation_new();
    // Whether the JSON was accepted is not looked at: the transformation runs either way.
    kp_data_free(kp_transformation_from_json(transformation, json.data(), json.size()));
    KpOpaqueTransformationData* result = nullptr;
    kp_transformation_transform_data(transformation, inputs.data(), inputs.size(), &result);
    // The values are dropped; the calls are made for the reads behind them, so they come before
    // the result is freed.
    kp_transformation_data_is_ok(result);
    kp_transformation_data_get_error_message(result);
    kp_transformation_data_get_type(result);
    kp_transformation_data_get_string_value(result);
    kp_transformation_data_get_byte_value(result);
    kp_transformation_data_free(result);
    kp_transformation_free(transformation);
    for (KpOpaqueTransformationData* record : inputs)
        kp_transformation_data_free(record);
    return 0;
}
