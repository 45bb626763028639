/*
 * Lets C callers configure a transformation from JSON text and run it on data records. The caller
 * creates the transformation and the input records and receives the output as a further record of
 * its own, so each of them is freed separately. Texts read out of a record are borrowed and end
 * with that record, whereas configuration messages are copies that kp_data_free releases.
 */
#include "korvane/kp_transformation.h"

#include "base/KbRequireArgument.h"
#include "parser/KpArguments.h"
#include "parser/KpData.h"
#include "parser/Transformation.h"
#include "parser/TransformationData.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The opaque handles are the engine objects themselves. Nothing thrown inside
// crosses this boundary: a failure becomes the function's failure value.

namespace {

// These conversions are plain casts that keep null as null, which is why the free functions below
// accept null.
korvane::Transformation* toTransformation(KpOpaqueTransformation* handle) {
    return reinterpret_cast<korvane::Transformation*>(handle);
}
const korvane::Transformation* toTransformation(const KpOpaqueTransformation* handle) {
    return reinterpret_cast<const korvane::Transformation*>(handle);
}
KpOpaqueTransformation* toHandle(korvane::Transformation* transformation) {
    return reinterpret_cast<KpOpaqueTransformation*>(transformation);
}

korvane::TransformationData* toData(KpOpaqueTransformationData* handle) {
    return reinterpret_cast<korvane::TransformationData*>(handle);
}
const korvane::TransformationData* toData(const KpOpaqueTransformationData* handle) {
    return reinterpret_cast<const korvane::TransformationData*>(handle);
}
KpOpaqueTransformationData* toHandle(korvane::TransformationData* data) {
    return reinterpret_cast<KpOpaqueTransformationData*>(data);
}

// Both constructors end here; null tells that the construction threw.
KpOpaqueTransformation* newTransformation() {
    try {
        return toHandle(new korvane::Transformation());
    } catch (...) {
        return nullptr;
    }
}

// The record a caller gets to keep: a copy that survives the transformation.
KpOpaqueTransformationData* newData(const char* type, std::string_view text, std::string_view bytes) {
    // The record starts out ok and holds its own strings, so the caller's buffers may go as soon
    // as this returns.
    try {
        return toHandle(new korvane::TransformationData{type, true, std::string(text), std::string(bytes), {}});
    } catch (...) {
        return nullptr;
    }
}

// Returns the record itself and not a copy, because the getters lend out pointers into its
// strings.
const korvane::TransformationData& checkedData(const KpOpaqueTransformationData* data, const char* function) {
    kbRequireArgument(data, function, "data");
    return *toData(data);
}

}  // namespace

extern "C" {

KpOpaqueTransformation* kp_transformation_new(void) { return newTransformation(); }

KpOpaqueTransformation* kp_transformation_new_with_context(KvOpaqueRecognitionContext* context, int32_t* status) {
    kpUseContext(context, "kp_transformation_new_with_context");
    // Set ahead of the construction, so it is 1 even when null is returned.
    if (status != nullptr)
        *status = 1;
    return newTransformation();
}

void kp_transformation_free(KpOpaqueTransformation* transformation) { delete toTransformation(transformation); }

// The empty record means success; otherwise the caller owns the message.
KpData kp_transformation_from_json(KpOpaqueTransformation* transformation, const char* json, size_t length) {
    kbRequireArgument(transformation, "kp_transformation_from_json", "transformation");
    if (length > 0)
        kbRequireArgument(json, "kp_transformation_from_json", "json");
    try {
        const korvane::ConfigResult answer =
            toTransformation(transformation)->fromJsonString(std::string_view(json, length));
        return answer.ok ? kpEmptyData() : kpOwnedText(answer.message);
    } catch (...) {
        return kpOwnedText("internal error: could not configure the transformation.");
    }
}

bool kp_transformation_transform_data(const KpOpaqueTransformation* transformation,
                                      KpOpaqueTransformationData* const* inputs, size_t count,
                                      KpOpaqueTransformationData** result) {
    // A null transformation is an ordinary failure here and leaves *result unwritten.
    if (transformation == nullptr)
        return false;
    if (count > 0)
        kbRequireArgument(inputs, "kp_transformation_transform_data", "inputs");
    // Every handle is checked before the first copy is made. The name passed on tells which one is
    // null, such as inputs[2] for the third.
    for (size_t i = 0; i < count; ++i) {
        if (inputs[i] == nullptr)
            kbRequireArgument(nullptr, "kp_transformation_transform_data", ("inputs[" + std::to_string(i) + "]").c_str());
    }
    try {
        // The handles point to separate records, while the transformation takes them side by side
        // in one container, hence the copies. The caller's records stay unchanged.
        std::vector<korvane::TransformationData> globalInputs;
        globalInputs.reserve(count);
        for (size_t i = 0; i < count; ++i)
            globalInputs.push_back(*toData(inputs[i]));
        korvane::TransformationData output = toTransformation(transformation)->transform(globalInputs);
        // Must be read before output is moved from.
        const bool ok = output.ok;
        // A record goes out even when it is not ok, so that the caller can read its error message.
        // After an exception *result is not written, so a caller that sets it to null beforehand
        // can tell the two failures apart.
        if (result != nullptr)
            *result = toHandle(new korvane::TransformationData(std::move(output)));
        return ok;
    } catch (...) {
        return false;
    }
}

KpOpaqueTransformationData* kp_transformation_data_new_no_raw(const char* type, const char* data, size_t length) {
    kbRequireArgument(type, "kp_transformation_data_new_no_raw", "type");
    if (length > 0)
        kbRequireArgument(data, "kp_transformation_data_new_no_raw", "data");
    const std::string_view text(data, length);
    // The one text serves as both values, so the string and byte getters give equal contents.
    return newData(type, text, text);
}

KpOpaqueTransformationData* kp_transformation_data_new(const char* type, const char* data, size_t length,
                                                       const char* raw, size_t rawLength) {
    kbRequireArgument(type, "kp_transformation_data_new", "type");
    if (length > 0)
        kbRequireArgument(data, "kp_transformation_data_new", "data");
    if (rawLength > 0)
        kbRequireArgument(raw, "kp_transformation_data_new", "raw");
    // The two lengths are independent, and a pointer may be null when its length is 0.
    return newData(type, std::string_view(data, length), std::string_view(raw, rawLength));
}

void kp_transformation_data_free(KpOpaqueTransformationData* data) { delete toData(data); }

bool kp_transformation_data_is_ok(const KpOpaqueTransformationData* data) {
    return checkedData(data, "kp_transformation_data_is_ok").ok;
}

// Without a message this gives null data and length 0.
KpData kp_transformation_data_get_error_message(const KpOpaqueTransformationData* data) {
    return kpBorrowedTextOrEmpty(checkedData(data, "kp_transformation_data_get_error_message").errorMessage);
}

KpData kp_transformation_data_get_type(const KpOpaqueTransformationData* data) {
    return kpBorrowedText(checkedData(data, "kp_transformation_data_get_type").type);
}

// An empty value gives length 1 for its NUL, not null data.
KpData kp_transformation_data_get_string_value(const KpOpaqueTransformationData* data) {
    return kpBorrowedText(checkedData(data, "kp_transformation_data_get_string_value").stringValue);
}

// The length counts the NUL after the bytes, so 3 bytes give 4. The bytes can contain zeros
// themselves, so a reader must go by the length minus one and not by the first NUL.
KpData kp_transformation_data_get_byte_value(const KpOpaqueTransformationData* data) {
    return kpBorrowedText(checkedData(data, "kp_transformation_data_get_byte_value").byteValue);
}

}  // extern "C"
