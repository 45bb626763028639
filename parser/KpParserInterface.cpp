/*
 * Lets C callers create a parser by kind, set its options from JSON text and parse a string.
 * Parser and result leave their unique_ptr here and belong to the caller, who must free each one.
 */
#include "korvane/kp_parser.h"

#include "base/KbRequireArgument.h"
#include "parser/JsonText.h"
#include "parser/KpArguments.h"
#include "parser/KpData.h"
#include "parser/KpHandles.h"
#include "parser/ParserFactory.h"

#include <memory>
#include <string_view>

// Nothing thrown inside crosses this boundary: a failure becomes the function's
// failure value.

extern "C" {

KpOpaqueParser* kp_parser_new_with_context(KvOpaqueRecognitionContext* context, KpParserType kind,
                                           int32_t* status) {
    kpUseContext(context, "kp_parser_new_with_context");
    // Written before the parser exists, so it is 1 even when creation fails; only the null handle
    // tells.
    if (status != nullptr)
        *status = 1;
    try {
        return toHandle(korvane::createParser(kind).release());
    } catch (...) {
        return nullptr;
    }
}

void kp_parser_free(KpOpaqueParser* parser) { delete toParser(parser); }

bool kp_parser_parse_string(const KpOpaqueParser* parser, const char* data, size_t length,
                            KpOpaqueParserResult** result) {
    if (length > 0)
        kbRequireArgument(data, "kp_parser_parse_string", "data");
    std::unique_ptr<korvane::Result> parsed;
    try {
        // A null parser still yields a result object, one with failed status.
        parsed = parser != nullptr ? toParser(parser)->parse(data, data + length)
                                   : std::make_unique<korvane::Result>(korvane::ResultStatus::failed);
    } catch (...) {
        parsed = nullptr;
    }
    const bool ok = parsed != nullptr && parsed->isOk();
    // Ownership passes on only when there is a place for it; otherwise the unique_ptr deletes the
    // result. The ok flag is taken earlier because release empties the pointer.
    if (result != nullptr)
        *result = toHandle(parsed.release());
    return ok;
}

// The empty record means success; a message is a copy to release with kp_data_free.
KpData kp_parser_set_options(KpOpaqueParser* parser, const char* json, size_t length) {
    kbRequireArgument(parser, "kp_parser_set_options", "parser");
    if (length > 0)
        kbRequireArgument(json, "kp_parser_set_options", "json");
    try {
        const auto options = korvane::readJson(std::string_view(json, length));
        if (!options)
            return kpOwnedText("internal error: could not parse JSON options.");
        // The reader accepts any root value, so text such as [1] gets this far.
        if (!options->isObject())
            return kpOwnedText("internal error: JSON options are malformed");
        const korvane::ConfigResult answer = toParser(parser)->setOptions(*options);
        return answer.ok ? kpEmptyData() : kpOwnedText(answer.message);
    } catch (...) {
        return kpOwnedText("internal error: could not apply options.");
    }
}

}  // extern "C"
