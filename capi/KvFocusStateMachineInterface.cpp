/*
 * C entry points for the focus state machine. Each call turns the opaque handle back into the
 * KvFocusStateMachineImpl behind it and forwards to that object or its strategy. Creation and
 * range changes build a strategy, so they run inside kvNoThrow to keep exceptions from crossing
 * the C boundary.
 */
#include "korvane/kv_focus_state_machine.h"

#include "capi/KvBoundary.h"
#include "capi/KvFocusStateMachineImpl.h"

extern "C" {

KvOpaqueFocusStateMachine* kv_focus_state_machine_new(KvCameraCapabilities capabilities) {
    // A failed construction gives the caller a null handle.
    return kvNoThrow<KvOpaqueFocusStateMachine*>(nullptr, [&] {
        return kvHandOut<KvOpaqueFocusStateMachine>(
            KbCountedRef<KvFocusStateMachineImpl>(new KvFocusStateMachineImpl(capabilities)));
    });
}

void kv_focus_state_machine_retain(KvOpaqueFocusStateMachine* machine) { kvRetain(machine, __func__, "machine"); }

void kv_focus_state_machine_release(KvOpaqueFocusStateMachine* machine) { kvRelease(machine); }

void kv_focus_state_machine_reset(KvOpaqueFocusStateMachine* machine) {
    const KvHeld held(machine, __func__, "machine");
    held->strategy().reset();
}

void kv_focus_state_machine_set_focus_range(KvOpaqueFocusStateMachine* machine, int32_t automatic_range,
                                            int32_t tap_range) {
    // A null machine is ignored here, before KvHeld gets to see it.
    if (machine == nullptr)
        return;
    const KvHeld held(machine, __func__, "machine");
    // If the rebuild throws, the call returns normally and the previous ranges stay in force.
    kvNoThrow([&] { held->setFocusRanges(automatic_range, tap_range); });
}

void kv_focus_state_machine_manual_focus_at_point(KvOpaqueFocusStateMachine* machine, KvPointF point) {
    const KvHeld held(machine, __func__, "machine");
    held->strategy().focusAt(point.x, point.y);
}

KvFocusRequest kv_focus_state_machine_update(KvOpaqueFocusStateMachine* machine) {
    const KvHeld held(machine, __func__, "machine");
    return held->update();
}

} // extern "C"
