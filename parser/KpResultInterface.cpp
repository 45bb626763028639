/*
 * Gives C callers read access to a parse result and its fields. Error messages, names and string
 * values are borrowed from the result, while the JSON texts are copies to release with
 * kp_data_free. Field handles are not separate objects either, so the result must be freed after
 * the last use of its fields and borrowed texts.
 */
#include "korvane/kp_parser.h"

#include "base/KbRequireArgument.h"
#include "parser/JsonText.h"
#include "parser/KpData.h"
#include "parser/KpHandles.h"

// Nothing thrown inside crosses this boundary: a failure becomes the empty KpData.

extern "C" {

bool kp_parser_result_is_ok(const KpOpaqueParserResult* result) {
    kbRequireArgument(result, "kp_parser_result_is_ok", "result");
    return toResult(result)->isOk();
}

void kp_parser_result_free(KpOpaqueParserResult* result) { delete toResult(result); }

KpData kp_parser_result_get_error_message(const KpOpaqueParserResult* result) {
    kbRequireArgument(result, "kp_parser_result_get_error_message", "result");
    // Without a message the caller gets null data and length 0, not an empty string.
    return kpBorrowedTextOrEmpty(toResult(result)->errorMessage());
}

const KpOpaqueField* kp_parser_result_get_field_by_name(const KpOpaqueParserResult* result, const char* name) {
    kbRequireArgument(result, "kp_parser_result_get_field_by_name", "result");
    kbRequireArgument(name, "kp_parser_result_get_field_by_name", "name");
    return toHandle(toResult(result)->findField(name));
}

uint64_t kp_parser_result_get_fields_count(const KpOpaqueParserResult* result) {
    kbRequireArgument(result, "kp_parser_result_get_fields_count", "result");
    return toResult(result)->fields().size();
}

const KpOpaqueField* kp_parser_result_get_field_by_index(const KpOpaqueParserResult* result, uint64_t index) {
    kbRequireArgument(result, "kp_parser_result_get_field_by_index", "result");
    const auto& fields = toResult(result)->fields();
    // With 3 fields the indexes 0 to 2 give a handle and 3 gives null.
    return index < fields.size() ? toHandle(&fields[index]) : nullptr;
}

KpData kp_parser_result_get_json_values(const KpOpaqueParserResult* result) {
    kbRequireArgument(result, "kp_parser_result_get_json_values", "result");
    try {
        return kpOwnedText(toResult(result)->toJsonString());
    } catch (...) {
        return kpEmptyData();
    }
}

KpData kp_field_get_name(const KpOpaqueField* field) {
    kbRequireArgument(field, "kp_field_get_name", "field");
    const std::string& name = toField(field)->name;
    // The length leaves out the NUL, unlike that of the string value: "lot" gives 3 as a name and
    // 4 as a value.
    return {name.c_str(), name.size(), 0};
}

KpData kp_field_get_string_value(const KpOpaqueField* field) {
    kbRequireArgument(field, "kp_field_get_string_value", "field");
    // An empty value still gives a pointer to a NUL, with length 1.
    return kpBorrowedText(toField(field)->rawString);
}

KpData kp_field_get_json_values(const KpOpaqueField* field) {
    kbRequireArgument(field, "kp_field_get_json_values", "field");
    try {
        return kpOwnedText(korvane::styledJson(toField(field)->parsed));
    } catch (...) {
        return kpEmptyData();
    }
}

}  // extern "C"
