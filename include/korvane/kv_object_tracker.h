/* Following codes from frame to frame.
 *
 * A tracker belongs to a recognition context: after every successful frame the context
 * hands it the frame's codes, and the tracker gives each code a tracking id that stays
 * the same while the code moves, reports it through the callbacks, and reports it lost
 * when it is no longer seen. Starting and ending a frame sequence report every followed
 * code as lost and start the ids again at 0. Every callback runs synchronously inside
 * kv_recognition_context_process_frame, kv_recognition_context_start_new_frame_sequence
 * or kv_recognition_context_end_frame_sequence, on the caller's thread. */
#ifndef KORVANE_KV_OBJECT_TRACKER_H
#define KORVANE_KV_OBJECT_TRACKER_H

#include "korvane/kv_common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KvOpaqueObjectTracker KvOpaqueObjectTracker;
/* A code of the frame being reported. It is also a barcode handle (kv_barcode_ functions
 * take it). Borrowed for the duration of the callback; retain it with
 * kv_barcode_retain to keep it. */
typedef struct KvOpaqueTrackedObject KvOpaqueTrackedObject;

typedef uint32_t KvTrackedObjectType;
enum { KV_TRACKED_OBJECT_TYPE_BARCODE = 1 };

/* Every pointer may be null. A code is reported appeared once it is recognized, or when
 * it was located in enough consecutive frames; updated while it stays; lost when it is
 * no longer seen. object_predicted gives where a followed code is expected to be the
 * given seconds ahead; only trackers with it compute predictions. */
typedef struct KvObjectTrackerCallbacks {
    void (*object_appeared)(const KvOpaqueTrackedObject* object, void* user_data);
    void (*object_updated)(const KvOpaqueTrackedObject* object, void* user_data);
    void (*object_lost)(KvTrackedObjectType type, uint32_t tracking_id, void* user_data);
    void (*object_predicted)(uint32_t tracking_id, KvQuadrilateral location, float seconds_ahead, void* user_data);
} KvObjectTrackerCallbacks;

/* Every followed object being made and finally forgotten; either pointer may be null. */
typedef struct KvObjectTrackerDebugCallbacks {
    void (*object_created)(const KvOpaqueTrackedObject* object, void* user_data);
    void (*object_removed)(KvTrackedObjectType type, uint32_t tracking_id, void* user_data);
} KvObjectTrackerDebugCallbacks;

/* A new enabled tracker for the context, or null when the context has one already (also
 * one its creator released). The records are copied; user_data is passed to every
 * callback. The context keeps a reference of its own. */
KvOpaqueObjectTracker* kv_object_tracker_new(KvOpaqueRecognitionContext* context,
                                             const KvObjectTrackerCallbacks* callbacks, void* user_data);
/* As kv_object_tracker_new, but replaces a tracker the context has (which is stepped no
 * more) and adds the debug callbacks. debug_callbacks may be null. */
KvOpaqueObjectTracker* kv_object_tracker_new_debug(KvOpaqueRecognitionContext* context,
                                                   const KvObjectTrackerCallbacks* callbacks,
                                                   const KvObjectTrackerDebugCallbacks* debug_callbacks,
                                                   void* user_data);
/* 1 while the context steps the tracker, 0 otherwise. */
int32_t kv_object_tracker_is_enabled(const KvOpaqueObjectTracker* tracker);
/* Enabled exactly when enabled is 1. A disabled tracker keeps its objects as they are. */
void kv_object_tracker_set_enabled(KvOpaqueObjectTracker* tracker, int32_t enabled);
void kv_object_tracker_retain(KvOpaqueObjectTracker* tracker);
/* Also disables the tracker: the context keeps it until it gets another one, but no
 * longer steps it. */
void kv_object_tracker_release(KvOpaqueObjectTracker* tracker);

/* Always KV_TRACKED_OBJECT_TYPE_BARCODE. */
KvTrackedObjectType kv_tracked_object_get_type(const KvOpaqueTrackedObject* object);
/* 0xFFFFFFFF for a code the tracker never saw. */
uint32_t kv_tracked_object_get_id(const KvOpaqueTrackedObject* object);
/* The corners measured in this frame, not smoothed. */
KvQuadrilateral kv_tracked_object_get_location(const KvOpaqueTrackedObject* object);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_OBJECT_TRACKER_H */
