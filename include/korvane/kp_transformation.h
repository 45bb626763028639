/* Transformation interface: compute one text from the texts of a code (or any
 * others) by a tree of steps described in JSON.
 *
 * Handles are plain owned pointers with one free function each; text comes back
 * as a KpData (kp_parser.h). Unless a function says that it accepts null, a null
 * pointer argument writes "<function>: <argument> must not be null" to the
 * standard error stream and aborts. No function takes a lock; callers serialise
 * the use of each transformation and each record. */
#ifndef KORVANE_KP_TRANSFORMATION_H
#define KORVANE_KP_TRANSFORMATION_H

#include "korvane/kp_parser.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KpOpaqueTransformation KpOpaqueTransformation;
/* A record {type, ok, string value, byte value, error message}; never changes
 * once created. */
typedef struct KpOpaqueTransformationData KpOpaqueTransformationData;

/* A new transformation owned by the caller (kp_transformation_free); it fails
 * every run until kp_transformation_from_json configures it. */
KpOpaqueTransformation* kp_transformation_new(void);

/* The same for a recognition context, which the transformation does not keep.
 * Writes 1 to `*status` when `status` is not null. */
KpOpaqueTransformation* kp_transformation_new_with_context(KvOpaqueRecognitionContext* context, int32_t* status);

/* Destroys the transformation. Null is accepted and ignored. */
void kp_transformation_free(KpOpaqueTransformation* transformation);

/* Configures the transformation from the JSON description of `length` bytes at
 * `json` (null only with length 0). Returns the empty KpData on success, otherwise
 * an owned message; a failed description may still have changed the
 * transformation, which then fails when run. */
KpData kp_transformation_from_json(KpOpaqueTransformation* transformation, const char* json, size_t length);

/* Runs the transformation on `count` input records (`inputs` null only with count
 * 0), which are copied and may be freed afterwards. Returns whether the output is
 * ok. When `result` is not null a new record with the output is stored there and
 * belongs to the caller (kp_transformation_data_free), on success and failure
 * alike. A null transformation returns false and leaves `*result` alone. */
bool kp_transformation_transform_data(const KpOpaqueTransformation* transformation,
                                      KpOpaqueTransformationData* const* inputs, size_t count,
                                      KpOpaqueTransformationData** result);

/* A new ok record of the NUL-terminated `type` whose string value and byte value
 * are both the `length` bytes at `data` (null only with length 0); null when
 * memory runs out. */
KpOpaqueTransformationData* kp_transformation_data_new_no_raw(const char* type, const char* data, size_t length);

/* The same with a byte value of its own: the `rawLength` bytes at `raw`, for the
 * raw bytes of a code beside its text. */
KpOpaqueTransformationData* kp_transformation_data_new(const char* type, const char* data, size_t length,
                                                       const char* raw, size_t rawLength);

/* Destroys the record. Null is accepted and ignored. */
void kp_transformation_data_free(KpOpaqueTransformationData* data);

/* True unless the record reports a failure. */
bool kp_transformation_data_is_ok(const KpOpaqueTransformationData* data);

/* The reason of a failure, borrowed from the record; the empty KpData when there
 * is none. */
KpData kp_transformation_data_get_error_message(const KpOpaqueTransformationData* data);

/* The type name, the string value and the byte value, borrowed from the record;
 * an empty text gives length 1. */
KpData kp_transformation_data_get_type(const KpOpaqueTransformationData* data);
KpData kp_transformation_data_get_string_value(const KpOpaqueTransformationData* data);
KpData kp_transformation_data_get_byte_value(const KpOpaqueTransformationData* data);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KP_TRANSFORMATION_H */
