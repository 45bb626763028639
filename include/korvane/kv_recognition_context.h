/* Recognition contexts and frame processing.
 *
 * A context is the root of the engine: it owns at most one barcode scanner and is the
 * object through which frames enter. Frames are numbered within a frame sequence: start
 * one, process frames (numbered 1, 2, ...), end it. Every frame's bytes are read during
 * the processing call only and never copied or kept. */
#ifndef KORVANE_KV_RECOGNITION_CONTEXT_H
#define KORVANE_KV_RECOGNITION_CONTEXT_H

#include "korvane/kv_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The colour component one plane of a frame holds. */
typedef uint32_t KvImageChannel;
enum {
    KV_IMAGE_CHANNEL_Y = 0x1,
    KV_IMAGE_CHANNEL_U = 0x2,
    KV_IMAGE_CHANNEL_V = 0x4,
    KV_IMAGE_CHANNEL_RED = 0x8,
    KV_IMAGE_CHANNEL_GREEN = 0x10,
    KV_IMAGE_CHANNEL_BLUE = 0x20,
    KV_IMAGE_CHANNEL_ALPHA = 0x40
};

/* One plane of a frame given plane by plane. Width and height are the frame's; the
 * subsampling of a plane is 1 (every sample), 2 (every second) or anything else (every
 * fourth). A row_bytes of 0 means (width x pixel_stride) divided by the horizontal
 * subsampling. */
typedef struct KvImagePlane {
    KvImageChannel channel;
    uint32_t width;
    uint32_t height;
    uint32_t pixel_stride;
    uint32_t row_bytes;
    uint32_t x_subsampling;
    uint32_t y_subsampling;
    const uint8_t* data;
} KvImagePlane;

/* A context for this machine: its cache directory is the kit's folder in the user's
 * cache directory ($XDG_CACHE_HOME, else $HOME/.cache), its platform version and device
 * model are the kernel's release and machine name. device_name may be null. */
KvOpaqueRecognitionContext* kv_recognition_context_new(const char* device_name);
KvOpaqueRecognitionContext* kv_recognition_context_new_with_framework(const char* framework, const char* device_name);

/* A context with every platform fact given by the caller: writable_data_path is where the
 * engine keeps its caches, device_model_name selects the device class the engine tunes
 * itself for. Only device_name may be null. */
KvOpaqueRecognitionContext* kv_recognition_context_new_full(const char* writable_data_path, const char* platform,
                                                            const char* platform_version, const char* framework,
                                                            const char* device_model_name, const char* device_name);

void kv_recognition_context_retain(KvOpaqueRecognitionContext* context);
void kv_recognition_context_release(KvOpaqueRecognitionContext* context);

/* The next frame is frame 1 (also while a sequence runs). */
void kv_recognition_context_start_new_frame_sequence(KvOpaqueRecognitionContext* context);
/* Frames are refused (status 3) until the next start. */
void kv_recognition_context_end_frame_sequence(KvOpaqueRecognitionContext* context);

/* Processes one frame laid out as the description says. The description's memory size
 * must count every byte of image_data that its layout reaches. Status and frame number:
 *   3 and 0 without a frame sequence;
 *   4 for a layout the context does not take (also frames under 2 x 2 pixels);
 *   5 when the described planes reach beyond the memory size;
 *   1 (or 2 for a failure inside the engine) with the frame's number otherwise.
 * Frames refused before processing (3, and 4 or 5 for their description) keep the
 * number for the next frame. */
KvProcessFrameResult kv_recognition_context_process_frame(KvOpaqueRecognitionContext* context,
                                                          const KvOpaqueImageDescription* image_description,
                                                          const uint8_t* image_data);

/* Processes one frame given as 1 to 4 planes, which must be exactly Y, U and V (status 4
 * otherwise). A plane without data or with sizes beyond 2^31 - 1 gives status 5. */
KvProcessFrameResult kv_recognition_context_process_planes(KvOpaqueRecognitionContext* context,
                                                           const KvImagePlane* planes, uint32_t num_planes);

/* Processes a still image in a frame sequence of its own (twice, so that codes that need
 * a second sighting are reported) and leaves the context without a sequence. Status 4
 * when the image cannot be drawn (a null image included). */
KvContextStatusFlag kv_recognition_context_process_image(KvOpaqueRecognitionContext* context,
                                                         const KvPlatformImage* image);

/* The text of a status; never null, not freed. */
const char* kv_context_status_flag_get_message(KvContextStatusFlag status);

/* Which camera takes the frames; the engine's model of the camera follows it. */
void kv_recognition_context_report_camera_facing_direction(KvOpaqueRecognitionContext* context,
                                                           KvCameraFacingDirection direction);
/* Seeds the process-wide random generator, for reproducible runs. */
void kv_recognition_context_seed_rand(KvOpaqueRecognitionContext* context, int32_t seed);
/* Every later frame counts as taken this many seconds after the previous one. */
void kv_recognition_context_set_fake_dt(KvOpaqueRecognitionContext* context, float seconds);

/* Accepted; they do not change recognition. A null name does nothing. */
void kv_recognition_context_report_device_orientation(KvOpaqueRecognitionContext* context,
                                                      KvDeviceOrientation orientation);
void kv_recognition_context_report_auto_focus_start(KvOpaqueRecognitionContext* context);
void kv_recognition_context_report_auto_focus_done(KvOpaqueRecognitionContext* context);
void kv_recognition_context_set_device_name(KvOpaqueRecognitionContext* context, const char* name);
void kv_recognition_context_set_geographical_location(KvOpaqueRecognitionContext* context, float latitude,
                                                      float longitude);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_RECOGNITION_CONTEXT_H */
