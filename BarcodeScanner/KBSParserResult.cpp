/*
 * Turns a parser's result into C++ strings and fields. Names and raw strings come through the
 * field handles, while parsed values come from the result's JSON text, so both sources must list
 * the fields in the same order. Each text the parser hands out goes through one helper that copies
 * it and then frees it, and the lookup by name is built from the ordered list.
 */
#include "BarcodeScanner/KBSParserResult.h"

#include "platform/Utf8.h"

#include <json/reader.h>

#include <cstring>
#include <memory>

std::string KBSStringFromKpData(KpData data) {
    // The copy ends at the first zero byte or at the length, whichever comes first, so "abc\0\0"
    // with length 5 gives "abc". It must be made before the free below.
    std::string text = data.data ? std::string(data.data, strnlen(data.data, data.length)) : std::string();
    kp_data_free(data);
    if (!korvane::platform::isValidUtf8(text))
        return "NULL";
    return text;
}

KBSParserResult::~KBSParserResult() {
    kp_parser_result_free(result_);
    result_ = nullptr;
}

std::string KBSParserResult::jsonString() const {
    return KBSStringFromKpData(kp_parser_result_get_json_values(result_));
}

std::vector<KBSParserField> KBSParserResult::fields() const {
    const uint64_t count = kp_parser_result_get_fields_count(result_);
    // Such a result's JSON text is null, which is no list.
    if (count == 0)
        return {};
    const std::string json = jsonString();
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value values;
    std::string problem;
    if (!reader->parse(json.data(), json.data() + json.size(), &values, &problem) || !values.isArray())
        throw KBSParserError("Error while parsing internal JSON: " + problem);
    std::vector<KBSParserField> fields;
    for (uint64_t i = 0; i < count; ++i) {
        const KpOpaqueField* field = kp_parser_result_get_field_by_index(result_, i);
        fields.emplace_back(KBSStringFromKpData(kp_field_get_name(field)),
                            values[static_cast<Json::ArrayIndex>(i)]["parsed"],
                            KBSStringFromKpData(kp_field_get_string_value(field)));
    }
    return fields;
}

std::map<std::string, KBSParserField> KBSParserResult::fieldsByName() const {
    std::map<std::string, KBSParserField> byName;
    for (KBSParserField& field : fields())
        byName.insert_or_assign(field.name(), std::move(field));
    return byName;
}
