/* Decides when and where the camera should focus. Ask kv_focus_state_machine_update on
 * every camera frame and after a tap, and carry out the request it gives. */
#ifndef KORVANE_KV_FOCUS_STATE_MACHINE_H
#define KORVANE_KV_FOCUS_STATE_MACHINE_H

#include "korvane/kv_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Focus ranges: 1 near, 2 far, 4 unrestricted (on input 3 and any other value count as
 * unrestricted). */
enum {
    KV_FOCUS_RANGE_NEAR = 1,
    KV_FOCUS_RANGE_FAR = 2,
    KV_FOCUS_RANGE_UNRESTRICTED = 4
};

/* focus_modes bits. */
enum {
    KV_FOCUS_MODE_CONTINUOUS = 0x2,
    KV_FOCUS_MODE_SINGLE = 0x4
};

typedef struct KvCameraCapabilities {
    int32_t supports_focus_point;
    /* A focus run at the centre is wanted when scanning starts. */
    int32_t requires_initial_focus;
    int32_t focus_modes;
    /* Range of the requests the machine makes by itself. */
    int32_t automatic_focus_range;
    /* Range of the request that follows kv_focus_state_machine_manual_focus_at_point. */
    int32_t tap_focus_range;
    /* Seconds between single focus runs of a camera without continuous focus. */
    float refocus_interval;
} KvCameraCapabilities;

enum {
    KV_FOCUS_ACTION_NONE = 0,
    KV_FOCUS_ACTION_FOCUS_ONCE = 1,
    KV_FOCUS_ACTION_CONTINUOUS = 2
};

typedef struct KvFocusRequest {
    int32_t action;
    int32_t range;
    /* Relative; its centre is the focus point. All zero when the action needs none. */
    KvRectangleF area;
} KvFocusRequest;

/* A new machine with one reference. Without either focus mode bit it never asks for
 * anything. Otherwise: a camera with continuous focus that needs no initial focus is
 * asked once for continuous focus. Else the machine asks for a single focus at the
 * centre, waits two seconds, and then asks for continuous focus once, or, without
 * continuous focus, for a single focus at the centre again and after that whenever
 * more than the refocus interval has passed since its last request. A tap is answered
 * by one focus at the point and owns the focus for five seconds. */
KvOpaqueFocusStateMachine* kv_focus_state_machine_new(KvCameraCapabilities capabilities);

void kv_focus_state_machine_retain(KvOpaqueFocusStateMachine* machine);
void kv_focus_state_machine_release(KvOpaqueFocusStateMachine* machine);

/* Forgets the timers and any pending focus point: the sequence starts again. */
void kv_focus_state_machine_reset(KvOpaqueFocusStateMachine* machine);

/* When either range differs from the stored one, stores both and starts the sequence
 * again; otherwise nothing happens. A null machine does nothing. */
void kv_focus_state_machine_set_focus_range(KvOpaqueFocusStateMachine* machine, int32_t automatic_range,
                                            int32_t tap_range);

/* A tap at a relative point; the next update answers with a focus there. */
void kv_focus_state_machine_manual_focus_at_point(KvOpaqueFocusStateMachine* machine, KvPointF point);

KvFocusRequest kv_focus_state_machine_update(KvOpaqueFocusStateMachine* machine);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_FOCUS_STATE_MACHINE_H */
