// Every kp_ parser kind (and kinds that do not exist) on any data, with options
// chosen by the input; every field of a result must be found by its name.
#include "support/FuzzInput.h"

#include "korvane/kp_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

KvOpaqueRecognitionContext* anyContext() {
    // The parsers check the context but never read it.
    static char context;
    return reinterpret_cast<KvOpaqueRecognitionContext*>(&context);
}

void readResult(const KpOpaqueParserResult* result) {
    kp_parser_result_is_ok(result);
    kp_parser_result_get_error_message(result);
    kp_data_free(kp_parser_result_get_json_values(result));
    const uint64_t count = kp_parser_result_get_fields_count(result);
    for (uint64_t i = 0; i <= count; ++i) {
        const KpOpaqueField* field = kp_parser_result_get_field_by_index(result, i);
        if (field == nullptr) {
            if (i < count)
                std::abort();
            continue;
        }
        const KpData name = kp_field_get_name(field);
        kp_field_get_string_value(field);
        kp_data_free(kp_field_get_json_values(field));
        if (kp_parser_result_get_field_by_name(result, std::string(name.data, name.length).c_str()) == nullptr)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const KpParserType kind = KpParserType(input.byte() % 7);
    const std::string options = input.sizedText(120);
    const std::string text = input.rest();
    KpOpaqueParser* parser = kp_parser_new_with_context(anyContext(), kind, nullptr);
    if (parser == nullptr)
        return 0;
    if (!options.empty())
        kp_data_free(kp_parser_set_options(parser, options.data(), options.size()));
    KpOpaqueParserResult* result = nullptr;
    kp_parser_parse_string(parser, text.data(), text.size(), &result);
    readResult(result);
    kp_parser_result_free(result);
    kp_parser_free(parser);
    return 0;
}
