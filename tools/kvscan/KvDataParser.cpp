/*
 * Wraps a C parser handle and turns its outcome into a JSON object with either a "fields" or an
 * "error" member. The constructor picks the parser by name, and parse copies the text out of each
 * result before freeing it. parse passes the handle on unchecked, so valid() should be asked
 * first.
 */
#include "tools/kvscan/KvDataParser.h"

#include <json/reader.h>

#include <array>
#include <memory>
#include <utility>

namespace {

constexpr std::array<std::pair<const char*, KpParserType>, 5> kinds{{
    {"gs1", KP_PARSER_TYPE_GS1_AI},
    {"hibc", KP_PARSER_TYPE_HIBC},
    {"dlid", KP_PARSER_TYPE_DLID},
    {"mrtd", KP_PARSER_TYPE_MRTD},
    {"swissqr", KP_PARSER_TYPE_SWISS_QR},
}};

// The text of a KpData, released when owned. Its length counts the terminating NUL.
std::string taken(KpData data) {
    // The length check comes before the subtraction, so an empty KpData cannot give a wrong size.
    // A length of 4 yields 3 characters.
    std::string text = data.data != nullptr && data.length > 0 ? std::string(data.data, data.length - 1) : "";
    kp_data_free(data);
    return text;
}

} // namespace

KvDataParser::KvDataParser(KvOpaqueRecognitionContext* context, const std::string& kind) {
    // A kind that matches no entry leaves parser_ null, which is what valid() reports.
    for (const auto& [name, type] : kinds)
        if (kind == name)
            parser_ = kp_parser_new_with_context(context, type, nullptr);
}

KvDataParser::~KvDataParser() { kp_parser_free(parser_); }

Json::Value KvDataParser::parse(const std::string& data) const {
    KpOpaqueParserResult* result = nullptr;
    const bool ok = kp_parser_parse_string(parser_, data.data(), data.size(), &result);
    Json::Value parsed(Json::objectValue);
    if (!ok) {
        // The message belongs to the result, so it is fetched before the result is freed, on this
        // path as on the successful one.
        const std::string message = taken(kp_parser_result_get_error_message(result));
        parsed["error"] = message.empty() ? "the data could not be parsed" : message;
        kp_parser_result_free(result);
        return parsed;
    }
    const std::string fields = taken(kp_parser_result_get_json_values(result));
    kp_parser_result_free(result);
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value values;
    // Text that is not valid JSON becomes an empty list, as does a JSON null below, so "fields" is
    // present whenever parsing succeeded.
    if (!reader->parse(fields.data(), fields.data() + fields.size(), &values, nullptr))
        values = Json::Value(Json::arrayValue);
    parsed["fields"] = values.isNull() ? Json::Value(Json::arrayValue) : values;
    return parsed;
}
