/*
 * Wraps one handle of the C parser library and turns its failures into a null or false return plus
 * an error. create() checks its arguments before calling the library, and the KBSParser then owns
 * the handle until it is destroyed. Every entry point first clears the caller's error, so nothing
 * from an earlier call remains after a success. Callers that want no details may pass a null
 * error.
 */
#include "BarcodeScanner/KBSParser.h"

#include "BarcodeScanner/KBSError.h"

#include <json/writer.h>

namespace {

using korvane::platform::PlatformError;

constexpr long kParseFailed = 0;
constexpr long kParserUnavailable = 2;
constexpr long kOptionsRefused = 3;
constexpr uint64_t kLastDataFormat = KBSParserDataFormatSwissQR;

void report(PlatformError* error, long code, std::string message) {
    if (error)
        *error = KBSMakeError(code, std::move(message));
}

} // namespace

std::unique_ptr<KBSParser> KBSParser::create(uint64_t dataFormat, KvOpaqueRecognitionContext* context,
                                             PlatformError* error) {
    if (error)
        *error = {};
    if (!context) {
        report(error, kParserUnavailable, "A parser needs a recognition context.");
        return nullptr;
    }
    if (dataFormat > kLastDataFormat) {
        report(error, kParserUnavailable, "Unknown parser data format " + std::to_string(dataFormat) + ".");
        return nullptr;
    }
    int32_t status = 0;
    // The library's type numbers are one higher than the data formats: format 0 becomes type 1 and
    // format 4 becomes type 5. The range check above keeps larger values from the cast.
    KpOpaqueParser* parser =
        kp_parser_new_with_context(context, static_cast<KpParserType>(dataFormat + 1), &status);
    if (!parser) {
        report(error, kParserUnavailable, "The parser could not be created.");
        return nullptr;
    }
    return std::unique_ptr<KBSParser>(new KBSParser(parser));
}

std::unique_ptr<KBSParserResult> KBSParser::parseRawData(const std::string& bytes, PlatformError* error) const {
    if (error)
        *error = {};
    KpOpaqueParserResult* result = nullptr;
    if (kp_parser_parse_string(parser_.get(), bytes.data(), bytes.size(), &result))
        return std::make_unique<KBSParserResult>(result);
    // The message is read from the failed result, so it must be copied out before the result is
    // freed.
    std::string message = KBSStringFromKpData(kp_parser_result_get_error_message(result));
    kp_parser_result_free(result);
    report(error, kParseFailed, std::move(message));
    return nullptr;
}

std::unique_ptr<KBSParserResult> KBSParser::parseString(const std::string& text, PlatformError* error) const {
    return parseRawData(text, error);
}

bool KBSParser::setOptions(const Json::Value& options, PlatformError* error) {
    if (error)
        *error = {};
    if (!options.isObject()) {
        report(error, kOptionsRefused, "Passed parser options object is invalid.");
        return false;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string json = Json::writeString(writer, options);
    const KpData answer = kp_parser_set_options(parser_.get(), json.data(), json.size());
    // The library answers with an error text, and null data means it accepted the options.
    if (!answer.data)
        return true;
    report(error, kOptionsRefused, KBSStringFromKpData(answer));
    return false;
}
