/* Conventions shared by every kv_ family of the scanning interface.
 *
 * Handles are opaque pointers to counted objects (the rate limit excepted, which
 * is a plain record freed with kv_rate_limit_free). Each family has a retain and
 * a release function: retain adds a reference, release drops one and deletes the
 * object when it was the last; releasing null does nothing. Creating functions
 * (new, new_with, clone, load) and functions that return a fresh collection hand
 * the caller one reference. Getters of sub-objects and array items return
 * borrowed pointers, valid while their owner holds them; a caller that keeps one
 * retains it.
 *
 * Unless a function says that it accepts null, a null pointer argument writes
 * "<function>: <argument> must not be null" to the standard error stream and
 * aborts. Recoverable failures are results (a null handle, false, a status, a
 * KvError); no function lets an exception out. Text and buffers the interface
 * allocates are released with kv_free unless a function names another release.
 *
 * No function takes a lock. Reference counts are atomic; everything else assumes
 * one caller at a time per object and its children. */
#ifndef KORVANE_KV_COMMON_H
#define KORVANE_KV_COMMON_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The parser's header declares the context under the same guard. */
#ifndef KV_OPAQUE_RECOGNITION_CONTEXT_DECLARED
#define KV_OPAQUE_RECOGNITION_CONTEXT_DECLARED
typedef struct KvOpaqueRecognitionContext KvOpaqueRecognitionContext;
#endif

typedef struct KvOpaqueImageDescription KvOpaqueImageDescription;
typedef struct KvOpaqueImage KvOpaqueImage;
typedef struct KvOpaqueBarcodeScanner KvOpaqueBarcodeScanner;
typedef struct KvOpaqueBarcodeScannerSession KvOpaqueBarcodeScannerSession;
typedef struct KvOpaqueBarcode KvOpaqueBarcode;
typedef struct KvOpaqueBarcodeArray KvOpaqueBarcodeArray;
typedef struct KvOpaqueStringArray KvOpaqueStringArray;
typedef struct KvOpaqueRateLimit KvOpaqueRateLimit;
typedef struct KvOpaqueCamera KvOpaqueCamera;
typedef struct KvOpaqueFocusStateMachine KvOpaqueFocusStateMachine;
typedef struct KvOpaqueBarcodeScannerSettings KvOpaqueBarcodeScannerSettings;
typedef struct KvOpaqueSymbologySettings KvOpaqueSymbologySettings;
typedef struct KvOpaqueBarcodeEncoder KvOpaqueBarcodeEncoder;

/* A still image of the platform, defined in platform/KvPlatformImage.h. */
typedef struct KvPlatformImage KvPlatformImage;

typedef struct KvPoint {
    int32_t x;
    int32_t y;
} KvPoint;

typedef struct KvPointF {
    float x;
    float y;
} KvPointF;

typedef struct KvSizeF {
    float width;
    float height;
} KvSizeF;

/* Scan areas, focus areas and sharpness regions are relative: they lie in the unit
 * square of the frame (see kv_rectangle_f_is_relative). */
typedef struct KvRectangleF {
    float x;
    float y;
    float width;
    float height;
} KvRectangleF;

typedef struct KvQuadrilateral {
    KvPoint top_left;
    KvPoint top_right;
    KvPoint bottom_right;
    KvPoint bottom_left;
} KvQuadrilateral;

/* Bytes handed out by value. With KV_BYTE_ARRAY_OWNED set in flags the bytes belong to
 * the record (followed by a NUL) and are freed by kv_byte_array_free; otherwise they
 * are borrowed from the object they were read from. */
typedef struct KvByteArray {
    const uint8_t* data;
    uint32_t size;
    uint32_t flags;
} KvByteArray;

enum { KV_BYTE_ARRAY_OWNED = 0x1 };

/* Filled by functions that report errors: an allocated message and a nonzero code, or
 * null and 0. The caller clears it with kv_error_free. */
typedef struct KvError {
    char* message;
    int32_t code;
} KvError;

/* The outcome of processing one frame: a KvContextStatusFlag and the frame's number. */
typedef struct KvProcessFrameResult {
    uint32_t status;
    uint32_t frame_id;
} KvProcessFrameResult;

typedef uint32_t KvContextStatusFlag;
enum {
    KV_CONTEXT_STATUS_SUCCESS = 1,
    KV_CONTEXT_STATUS_INTERNAL_ERROR = 2,
    KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE = 3,
    KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA = 4,
    KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES = 5
};

typedef int32_t KvDeviceOrientation;
enum {
    KV_DEVICE_ORIENTATION_UNKNOWN = 0,
    KV_DEVICE_ORIENTATION_LANDSCAPE_LEFT = 0x1,
    KV_DEVICE_ORIENTATION_LANDSCAPE_RIGHT = 0x2,
    KV_DEVICE_ORIENTATION_PORTRAIT = 0x4,
    KV_DEVICE_ORIENTATION_PORTRAIT_UPSIDE_DOWN = 0x8
};

typedef int32_t KvCameraFacingDirection;
enum {
    KV_CAMERA_FACING_DIRECTION_UNKNOWN = 0,
    KV_CAMERA_FACING_DIRECTION_BACK = 1,
    KV_CAMERA_FACING_DIRECTION_FRONT = 2
};

/* The focus mode of the camera that takes the frames. */
typedef int32_t KvCameraFocusMode;
enum {
    KV_CAMERA_FOCUS_MODE_UNKNOWN = 0,
    KV_CAMERA_FOCUS_MODE_FIXED = 1,
    KV_CAMERA_FOCUS_MODE_AUTO = 2,
    KV_CAMERA_FOCUS_MODE_MANUAL = 3,
    KV_CAMERA_FOCUS_MODE_CONTINUOUS = 4
};

/* Frees memory the interface allocated with the system allocator. Null does nothing. */
void kv_free(void* pointer);

/* Frees the message and clears the record. A null record does nothing. */
void kv_error_free(KvError* error);

/* Kind 0: the notices of the open-source software the engine contains, a text kept
 * for the life of the process (not freed). Any other kind: null. */
const char* kv_get_information_string(int32_t kind);

KvRectangleF kv_rectangle_f_make(float x, float y, float width, float height);

/* True when x, y, width and height are each at least -2^-23 and x + width and
 * y + height are each at most 1 + 2^-23 (single precision); NaN is never relative. */
bool kv_rectangle_f_is_relative(KvRectangleF rectangle);

/* True when 0 <= x <= 1 and 0 <= y <= 1. */
bool kv_point_f_is_relative(KvPointF point);

KvPointF kv_rectangle_f_get_center(KvRectangleF rectangle);

KvQuadrilateral kv_quadrilateral_make(KvPoint top_left, KvPoint top_right, KvPoint bottom_right,
                                      KvPoint bottom_left);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_COMMON_H */
