/* The parser and transformation interfaces as a C program uses them: compiled as
 * C99, the headers' first user. */
#include "korvane/kp_parser.h"
#include "korvane/kp_transformation.h"

#include <string.h>

/* Any non-null pointer serves: the parser does not read the context. */
static char fakeContext;

/* The null test comes first so that memcmp never gets a null pointer. Apart from field names, the
   lengths passed in count the closing NUL, so "1.234" is compared with 6. */
static int sameText(KpData data, const char* text, uint64_t length) {
    return data.data != NULL && data.length == length && memcmp(data.data, text, (size_t)length) == 0;
}

/* Returns the number of failed checks. */
int kpParseFromC(void) {
    /* A comparison in C yields 0 or 1, so each failed check adds one to the count. */
    int failures = 0;
    int32_t status = 0;
    KpOpaqueParser* parser =
        kp_parser_new_with_context((KvOpaqueRecognitionContext*)(void*)&fakeContext, KP_PARSER_TYPE_GS1_AI, &status);
    KpOpaqueParserResult* result = NULL;
    /* The literal is split because a hex escape takes in all hex digits that follow, and the "3"
       would become part of it. The byte 0x1d ends the variable-length value of AI 10. */
    const char data[] = "10AB\x1d" "3103001234";
    const KpOpaqueField* field;
    KpData text;

    failures += parser == NULL || status != 1;
    /* This option adds a fourth field, read at index 3 below. Accepted options are answered with
       null data, which may still be passed to kp_data_free. */
    text = kp_parser_set_options(parser, "{\"outputHumanReadableString\": true}", 35);
    failures += text.data != NULL || text.length != 0 || text.owned != 0;
    kp_data_free(text);

    failures += !kp_parser_parse_string(parser, data, sizeof data - 1, &result);
    failures += !kp_parser_result_is_ok(result);
    failures += kp_parser_result_get_fields_count(result) != 4;
    field = kp_parser_result_get_field_by_name(result, "310x");
    failures += !sameText(kp_field_get_string_value(field), "1.234", 6);
    failures += !sameText(kp_field_get_name(field), "310x", 4);
    text = kp_field_get_json_values(field);
    failures += !sameText(text, "\"1.234\"\n", 9) || text.owned != 1;
    kp_data_free(text);
    field = kp_parser_result_get_field_by_index(result, 3);
    failures += !sameText(kp_field_get_string_value(field), "(10)AB(3103)001234", 19);
    failures += kp_parser_result_get_field_by_index(result, 4) != NULL;
    kp_parser_result_free(result);

    /* There is no "!" here because this parse has to fail. It still hands over a result, which
       carries the message and must be freed. */
    failures += kp_parser_parse_string(parser, "", 0, &result);
    failures += !sameText(kp_parser_result_get_error_message(result), "data string is too short", 25);
    kp_parser_result_free(result);

    kp_parser_free(parser);
    return failures;
}

/* Returns the number of failed checks. */
int kpTransformFromC(void) {
    int failures = 0;
    int32_t status = 0;
    KpOpaqueTransformation* transformation =
        kp_transformation_new_with_context((KvOpaqueRecognitionContext*)(void*)&fakeContext, &status);
    /* Pads input 0 at the front with "0" to five characters, so "42" becomes "00042". */
    const char json[] = "{\"type\": \"padStart\", \"length\": 5, \"padding\": \"0\", \"inputs\": [0]}";
    KpOpaqueTransformationData* inputs[1];
    KpOpaqueTransformationData* result = NULL;
    KpData text;

    failures += transformation == NULL || status != 1;
    text = kp_transformation_from_json(transformation, json, sizeof json - 1);
    failures += text.data != NULL || text.length != 0 || text.owned != 0;
    kp_data_free(text);

    inputs[0] = kp_transformation_data_new("code", "42", 2, "\x34\x32", 2);
    failures += !kp_transformation_transform_data(transformation, inputs, 1, &result);
    /* The input is freed before the result is read, so the result must not depend on it. */
    kp_transformation_data_free(inputs[0]);
    failures += !kp_transformation_data_is_ok(result);
    failures += !sameText(kp_transformation_data_get_string_value(result), "00042", 6);
    failures += !sameText(kp_transformation_data_get_type(result), "transform", 10);
    failures += kp_transformation_data_get_error_message(result).data != NULL;
    kp_transformation_data_free(result);

    /* Valid JSON, but a boolean is none of the accepted kinds, so the answer is an owned message
       that the caller frees. */
    text = kp_transformation_from_json(transformation, "true", 4);
    failures += !sameText(text, "Transformation: Must be string, number or object.", 50) || text.owned != 1;
    kp_data_free(text);

    kp_transformation_free(transformation);
    return failures;
}
