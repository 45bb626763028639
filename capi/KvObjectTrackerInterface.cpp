/*
 * Lets C callers create an object tracker on a recognition context, switch it on and off, and read
 * the objects it reports. Both constructors end in newTracker, which gives the context a
 * KvObjectTrackerCallbacksImpl as the target of the tracker's events. Each event then reaches the
 * caller's function pointer, if one is set, with the user data given at creation.
 */
#include "korvane/kv_object_tracker.h"

#include "base/KbRequireArgument.h"
#include "capi/KvBoundary.h"
#include "engine/BcRecognitionContext.h"
#include "engine/KbIObjectTracker.h"
#include "tracking/KbObjectTrackerCallbacks.h"

#include <memory>

namespace {

// Bridges the tracker's reports to the caller's C function pointers.
class KvObjectTrackerCallbacksImpl : public KbObjectTrackerCallbacks {
public:
    // Copies both callback records, so the caller's structs may go away after creation. The user
    // data is kept as a bare pointer and must stay usable for as long as events can arrive.
    KvObjectTrackerCallbacksImpl(const KvObjectTrackerCallbacks& callbacks, const KvObjectTrackerDebugCallbacks& debug,
                                 void* userData)
        : callbacks_(callbacks), debug_(debug), userData_(userData) {}

    // The handle is a cast of the reported object without an added reference, so passing it to the
    // callback transfers no ownership.
    void onObjectAppeared(const KbCountedRef<KbITrackable>& trackable) override {
        if (callbacks_.object_appeared)
            callbacks_.object_appeared(handle(trackable), userData_);
    }
    void onObjectUpdated(const KbCountedRef<KbITrackable>& trackable) override {
        if (callbacks_.object_updated)
            callbacks_.object_updated(handle(trackable), userData_);
    }
    // Only the id arrives here, so the type is passed as the barcode constant, the same one
    // kv_tracked_object_get_type returns.
    void onObjectLost(uint32_t id) override {
        if (callbacks_.object_lost)
            callbacks_.object_lost(KV_TRACKED_OBJECT_TYPE_BARCODE, id, userData_);
    }
    void onObjectPredicted(uint32_t id, const KbQuadrilateral<int>& corners, float secondsAhead) override {
        if (callbacks_.object_predicted)
            callbacks_.object_predicted(id, toPublic(corners), secondsAhead, userData_);
    }
    // Creation and removal are reported through the debug record; with the empty record of
    // kv_object_tracker_new they do nothing.
    void onObjectCreated(const KbCountedRef<KbITrackable>& trackable) override {
        if (debug_.object_created)
            debug_.object_created(handle(trackable), userData_);
    }
    void onObjectRemoved(uint32_t id) override {
        if (debug_.object_removed)
            debug_.object_removed(KV_TRACKED_OBJECT_TYPE_BARCODE, id, userData_);
    }
    // False when a prediction would reach nobody, since onObjectPredicted does nothing without its
    // callback.
    bool wantsPredictions() const override { return callbacks_.object_predicted != nullptr; }

    // Needs at least four corners and keeps their order. It is public because
    // kv_tracked_object_get_location converts with it too.
    static KvQuadrilateral toPublic(const KbPolygon<int>& corners) {
        return kv_quadrilateral_make({corners[0].x, corners[0].y}, {corners[1].x, corners[1].y},
                                     {corners[2].x, corners[2].y}, {corners[3].x, corners[3].y});
    }

private:
    static const KvOpaqueTrackedObject* handle(const KbCountedRef<KbITrackable>& trackable) {
        return kvHandle<const KvOpaqueTrackedObject>(trackable.get());
    }

    const KvObjectTrackerCallbacks callbacks_;
    const KvObjectTrackerDebugCallbacks debug_;
    void* const userData_;
};

KvOpaqueObjectTracker* newTracker(BcRecognitionContext& context, const KvObjectTrackerCallbacks& callbacks,
                                  const KvObjectTrackerDebugCallbacks& debug, void* userData) {
    return kvNoThrow<KvOpaqueObjectTracker*>(nullptr, [&]() -> KvOpaqueObjectTracker* {
        const KbCountedRef<KbIObjectTracker> tracker = context.createObjectTracker(
            std::make_shared<KvObjectTrackerCallbacksImpl>(callbacks, debug, userData));
        // createObjectTracker may yield no tracker; the caller then sees nullptr, as it does when
        // the creation throws.
        if (!tracker)
            return nullptr;
        return kvHandOut<KvOpaqueObjectTracker>(tracker);
    });
}

} // namespace

extern "C" {

KvOpaqueObjectTracker* kv_object_tracker_new(KvOpaqueRecognitionContext* context,
                                             const KvObjectTrackerCallbacks* callbacks, void* user_data) {
    const KvHeld held(context, __func__, "context");
    kbRequireArgument(callbacks, __func__, "callbacks");
    // A context that already has a tracker gets no second one through this call, and the caller
    // receives nullptr.
    if (held->objectTracker() != nullptr)
        return nullptr;
    return newTracker(*held, *callbacks, KvObjectTrackerDebugCallbacks{}, user_data);
}

KvOpaqueObjectTracker* kv_object_tracker_new_debug(KvOpaqueRecognitionContext* context,
                                                   const KvObjectTrackerCallbacks* callbacks,
                                                   const KvObjectTrackerDebugCallbacks* debug_callbacks,
                                                   void* user_data) {
    const KvHeld held(context, __func__, "context");
    kbRequireArgument(callbacks, __func__, "callbacks");
    // Without a debug record the tracker reports what kv_object_tracker_new's would.
    const KvObjectTrackerDebugCallbacks debug = debug_callbacks ? *debug_callbacks : KvObjectTrackerDebugCallbacks{};
    return newTracker(*held, *callbacks, debug, user_data);
}

int32_t kv_object_tracker_is_enabled(const KvOpaqueObjectTracker* tracker) {
    return KvHeld(tracker, __func__, "tracker")->enabled() ? 1 : 0;
}

void kv_object_tracker_set_enabled(KvOpaqueObjectTracker* tracker, int32_t enabled) {
    // Only the exact value 1 enables; 0, 2 and -1 all disable.
    KvHeld(tracker, __func__, "tracker")->setEnabled(enabled == 1);
}

void kv_object_tracker_retain(KvOpaqueObjectTracker* tracker) { kvRetain(tracker, __func__, "tracker"); }

void kv_object_tracker_release(KvOpaqueObjectTracker* tracker) {
    // The null test must come first because setEnabled is called on the object itself.
    if (tracker == nullptr)
        return;
    // The context keeps its own reference; a tracker its caller let go must stop.
    kvObject(tracker)->setEnabled(false);
    // Comes last, since this may drop the final reference. The switch-off above runs on each
    // release, so a caller with another reference must enable the tracker again.
    kvRelease(tracker);
}

KvTrackedObjectType kv_tracked_object_get_type(const KvOpaqueTrackedObject* object) {
    // Held only for its argument check; the answer is the same for each object.
    const KvHeld held(object, __func__, "object");
    return KV_TRACKED_OBJECT_TYPE_BARCODE;
}

uint32_t kv_tracked_object_get_id(const KvOpaqueTrackedObject* object) {
    return static_cast<uint32_t>(KvHeld(object, __func__, "object")->trackingId());
}

KvQuadrilateral kv_tracked_object_get_location(const KvOpaqueTrackedObject* object) {
    const KvHeld held(object, __func__, "object");
    // If reading the corners throws, the caller gets a value-initialized quadrilateral.
    return kvNoThrow<KvQuadrilateral>({}, [&] { return KvObjectTrackerCallbacksImpl::toPublic(held->getCorners()); });
}

} // extern "C"
