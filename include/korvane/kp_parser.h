/* Data parser interface: parse the data of a code into named fields.
 *
 * Handles are plain owned pointers with one free function each. Text comes back
 * as a KpData that says whether the caller owns the bytes. Unless a function says
 * that it accepts null, a null pointer argument writes "<function>: <argument>
 * must not be null" to the standard error stream and aborts. No function takes a
 * lock; callers serialise the use of each parser and each result. */
#ifndef KORVANE_KP_PARSER_H
#define KORVANE_KP_PARSER_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The scanning interface's recognition context; its header declares the same
 * type under the same guard. */
#ifndef KV_OPAQUE_RECOGNITION_CONTEXT_DECLARED
#define KV_OPAQUE_RECOGNITION_CONTEXT_DECLARED
typedef struct KvOpaqueRecognitionContext KvOpaqueRecognitionContext;
#endif

typedef struct KpOpaqueParser KpOpaqueParser;
typedef struct KpOpaqueParserResult KpOpaqueParserResult;
/* A field inside a result: always borrowed, valid while its result lives. */
typedef struct KpOpaqueField KpOpaqueField;

/* The kinds of parser. A kind is the data format of its results plus one. */
typedef int32_t KpParserType;
enum {
    KP_PARSER_TYPE_GS1_AI = 1,   /* GS1 application identifiers */
    KP_PARSER_TYPE_HIBC = 2,     /* health industry bar code */
    KP_PARSER_TYPE_DLID = 3,     /* driver-licence and ID-card data */
    KP_PARSER_TYPE_MRTD = 4,     /* machine-readable travel documents */
    KP_PARSER_TYPE_SWISS_QR = 5  /* Swiss QR bills */
};

/* Text handed out by value. `length` counts the terminating NUL (so the text has
 * length - 1 bytes), except for kp_field_get_name. `owned` is 1 when the bytes
 * were allocated for the caller, who releases them with kp_data_free; 0 when they
 * are borrowed from the object they were read from (valid until it changes or is
 * freed) or when `data` is null. Every non-null `data` is followed by a NUL. */
typedef struct KpData {
    const char* data;
    uint64_t length;
    uint16_t owned;
} KpData;

/* A new parser of `kind`, owned by the caller (kp_parser_free); null for a kind
 * that is not available. Writes 1 to `*status` when `status` is not null. The
 * parser does not keep the context. */
KpOpaqueParser* kp_parser_new_with_context(KvOpaqueRecognitionContext* context, KpParserType kind,
                                           int32_t* status);

/* Destroys the parser. Null is accepted and ignored. */
void kp_parser_free(KpOpaqueParser* parser);

/* Parses `length` bytes at `data` (not NUL-terminated; NUL bytes are data; null
 * only with length 0). Returns true when the result is a success. When `result`
 * is not null the new result is stored there and belongs to the caller on success
 * and failure alike (kp_parser_result_free); otherwise it is destroyed. A null
 * parser parses nothing: it gives a failed result without fields or message. */
bool kp_parser_parse_string(const KpOpaqueParser* parser, const char* data, size_t length,
                            KpOpaqueParserResult** result);

/* Applies the options in the JSON object of `length` bytes at `json`. Returns the
 * empty KpData when every option was accepted, otherwise an owned message. */
KpData kp_parser_set_options(KpOpaqueParser* parser, const char* json, size_t length);

/* True when the result is a success. */
bool kp_parser_result_is_ok(const KpOpaqueParserResult* result);

/* Destroys the result and its fields. Null is accepted and ignored. */
void kp_parser_result_free(KpOpaqueParserResult* result);

/* The reason of a failed parse, borrowed; the empty KpData when there is none. */
KpData kp_parser_result_get_error_message(const KpOpaqueParserResult* result);

/* The first field whose name equals the NUL-terminated `name`, or null. */
const KpOpaqueField* kp_parser_result_get_field_by_name(const KpOpaqueParserResult* result,
                                                        const char* name);

/* The number of fields; 0 for a result without fields. */
uint64_t kp_parser_result_get_fields_count(const KpOpaqueParserResult* result);

/* The field at `index`, or null when `index` is not below the number of fields. */
const KpOpaqueField* kp_parser_result_get_field_by_index(const KpOpaqueParserResult* result,
                                                         uint64_t index);

/* The fields as an owned JSON text: an array of {"name", "parsed", "rawString"}
 * objects, or "null" and a line break for a result without fields. */
KpData kp_parser_result_get_json_values(const KpOpaqueParserResult* result);

/* The field's name, borrowed; here `length` does not count the NUL. */
KpData kp_field_get_name(const KpOpaqueField* field);

/* The text the field was read from, borrowed; an empty text gives length 1. */
KpData kp_field_get_string_value(const KpOpaqueField* field);

/* The field's interpreted value as an owned JSON text. */
KpData kp_field_get_json_values(const KpOpaqueField* field);

/* Releases owned bytes; does nothing for borrowed or empty data. */
void kp_data_free(KpData data);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KP_PARSER_H */
