/* Cameras that deliver frames through the engine, and frame rates.
 *
 * No platform this interface is built for has such a camera: every creating
 * function returns null, and the front end drives the platform camera itself. */
#ifndef KORVANE_KV_CAMERA_H
#define KORVANE_KV_CAMERA_H

#include "korvane/kv_common.h"
#include "korvane/kv_image.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A frame interval of numerator / denominator seconds. */
typedef struct KvFramerate {
    uint32_t numerator;
    uint32_t denominator;
} KvFramerate;

typedef struct KvResolution {
    int32_t width;
    int32_t height;
} KvResolution;

/* Values minimum, minimum + step, ... up to maximum, per component: width and height
 * for resolutions, numerator and denominator for frame rates. */
typedef struct KvStepwise {
    int32_t minimum[2];
    int32_t maximum[2];
    int32_t step[2];
} KvStepwise;

/* The frame interval in seconds; 0 when the denominator is 0. */
float kv_framerate_get_frame_interval(const KvFramerate* frame_rate);

/* Frames per second; 0 when the numerator is 0. */
float kv_framerate_get_fps(const KvFramerate* frame_rate);

/* A camera with 4 frame buffers, initialised; null when it cannot be initialised. */
KvOpaqueCamera* kv_camera_new(void);
KvOpaqueCamera* kv_camera_new_with_buffer_count(uint32_t buffer_count);
KvOpaqueCamera* kv_camera_new_from_path(const char* device_path, uint32_t buffer_count);

void kv_camera_retain(KvOpaqueCamera* camera);
void kv_camera_release(KvOpaqueCamera* camera);

KvResolution kv_camera_get_resolution(const KvOpaqueCamera* camera);
KvImageLayout kv_camera_get_image_layout(const KvOpaqueCamera* camera);
/* Always 0. */
int32_t kv_camera_get_resolution_mode(const KvOpaqueCamera* camera);
/* Always 0. */
int32_t kv_camera_get_framerate_mode(const KvOpaqueCamera* camera);

/* Copies at most capacity resolutions into the array and returns how many. */
uint32_t kv_camera_query_supported_resolutions(KvOpaqueCamera* camera, KvResolution* resolution_array,
                                               uint32_t capacity);

/* Fills the record and returns true when the camera has a stepwise range; otherwise
 * false and the record is untouched. */
bool kv_camera_query_supported_resolutions_stepwise(KvOpaqueCamera* camera, KvStepwise* resolutions);

uint32_t kv_camera_query_supported_framerates(KvOpaqueCamera* camera, KvResolution resolution,
                                              KvFramerate* framerate_array, uint32_t capacity);
bool kv_camera_query_supported_framerates_stepwise(KvOpaqueCamera* camera, KvResolution resolution,
                                                   KvStepwise* framerates);

bool kv_camera_request_resolution(KvOpaqueCamera* camera, KvResolution resolution);
bool kv_camera_set_focus_mode(KvOpaqueCamera* camera, KvCameraFocusMode mode);
bool kv_camera_set_manual_auto_focus_distance(KvOpaqueCamera* camera, float distance);
bool kv_camera_start_stream(KvOpaqueCamera* camera);
bool kv_camera_stop_stream(KvOpaqueCamera* camera);

/* The pixels of the camera's next frame, valid until they are given back with
 * kv_camera_enqueue_frame_data; null when there is none. When a description is given
 * (it may be null), its layout, width, height, memory size and first plane row bytes
 * are set from the frame. */
const uint8_t* kv_camera_get_frame(KvOpaqueCamera* camera, KvOpaqueImageDescription* description);

/* Gives a frame's pixels back to the camera. */
bool kv_camera_enqueue_frame_data(KvOpaqueCamera* camera, const uint8_t* frame_data);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_CAMERA_H */
