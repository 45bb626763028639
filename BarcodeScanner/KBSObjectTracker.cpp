/*
 * Turns the engine tracker's C hooks into maps of tracked codes keyed by tracking id. A hook
 * receives a registry key as its user data, looks up the callback record, and calls a block that
 * locks the wrapper weakly before updating it. The blocks exist only between enableTracking and
 * disableTracking; outside that span the hooks find empty functions and drop the report. Three
 * containers carry the state: the codes currently tracked, the recognized code objects kept for
 * reuse, and the ids already reported as recognized, which decide whether a shape change is
 * animated.
 */
#include "BarcodeScanner/KBSObjectTracker.h"

#include "BarcodeScanner/KVEngineInterface.h"
#include "platform/PlatformLog.h"

#include <mutex>

namespace {

// The records the hooks may reach, by key. The engine tracker outlives its wrapper (its
// context keeps a reference, and resetting the context reports every remaining code as
// lost), so the hooks carry a key that is never reused instead of a pointer that would
// dangle once the wrapper is gone.
class CallbacksRegistry {
public:
    static CallbacksRegistry& shared() {
        static CallbacksRegistry& registry = *new CallbacksRegistry;
        return registry;
    }

    // Keys start at 1, so a null user data pointer matches no record. The registry holds the
    // record weakly, which leaves the wrapper as its lasting owner.
    uintptr_t add(const std::shared_ptr<KBSObjectTrackerCallbacks>& callbacks) {
        std::lock_guard lock(mutex_);
        records_.emplace(++lastKey_, callbacks);
        return lastKey_;
    }
    void remove(uintptr_t key) {
        std::lock_guard lock(mutex_);
        records_.erase(key);
    }
    // The strong reference returned keeps the record alive for the whole hook, even if the wrapper
    // goes away meanwhile. The mutex is released on return, so a block may itself create or
    // destroy a tracker without deadlocking on the registry.
    std::shared_ptr<KBSObjectTrackerCallbacks> find(void* userData) {
        std::lock_guard lock(mutex_);
        const auto found = records_.find(reinterpret_cast<uintptr_t>(userData));
        return found == records_.end() ? nullptr : found->second.lock();
    }

private:
    std::mutex mutex_;
    std::map<uintptr_t, std::weak_ptr<KBSObjectTrackerCallbacks>> records_;
    uintptr_t lastKey_ = 0;
};

KBSQuadrilateral toQuadrilateral(const KvQuadrilateral& corners) {
    const auto point = [](const KvPoint& p) { return KBSPoint{double(p.x), double(p.y)}; };
    return {point(corners.top_left), point(corners.top_right), point(corners.bottom_right),
            point(corners.bottom_left)};
}

void onObjectAppeared(const KvOpaqueTrackedObject* object, void* userData) {
    const auto callbacks = CallbacksRegistry::shared().find(userData);
    if (callbacks && callbacks->appeared)
        callbacks->appeared(object, toQuadrilateral(kvEngine().tracked_object_get_location(object)));
}

void onObjectUpdated(const KvOpaqueTrackedObject* object, void* userData) {
    const auto callbacks = CallbacksRegistry::shared().find(userData);
    if (callbacks && callbacks->updated)
        callbacks->updated(object, toQuadrilateral(kvEngine().tracked_object_get_location(object)));
}

void onObjectLost(KvTrackedObjectType, uint32_t trackingId, void* userData) {
    const auto callbacks = CallbacksRegistry::shared().find(userData);
    if (callbacks && callbacks->lost)
        callbacks->lost(trackingId);
}

void onObjectPredicted(uint32_t trackingId, KvQuadrilateral location, float secondsAhead, void* userData) {
    const auto callbacks = CallbacksRegistry::shared().find(userData);
    if (callbacks && callbacks->predicted)
        callbacks->predicted(trackingId, double(secondsAhead), toQuadrilateral(location));
}

constexpr KvObjectTrackerCallbacks kHooks{onObjectAppeared, onObjectUpdated, onObjectLost, onObjectPredicted};

KvOpaqueBarcode* barcodeOf(const KvOpaqueTrackedObject* object) {
    // A tracked object is also a barcode handle.
    return reinterpret_cast<KvOpaqueBarcode*>(const_cast<KvOpaqueTrackedObject*>(object));
}

bool isBarcode(const KvOpaqueTrackedObject* object) {
    return kvEngine().tracked_object_get_type(object) == KV_TRACKED_OBJECT_TYPE_BARCODE;
}

} // namespace

std::shared_ptr<KBSObjectTracker> KBSObjectTracker::create(KvOpaqueRecognitionContext* context) {
    return std::shared_ptr<KBSObjectTracker>(new KBSObjectTracker(context));
}

KBSObjectTracker::KBSObjectTracker(KvOpaqueRecognitionContext* context)
    : callbacks_(std::make_shared<KBSObjectTrackerCallbacks>()),
      callbacksKey_(CallbacksRegistry::shared().add(callbacks_)) {
    // The key travels as an integer cast to a pointer and must not be dereferenced; find() casts
    // it back.
    objectTracker_ = kvEngine().object_tracker_new(context, &kHooks, reinterpret_cast<void*>(callbacksKey_));
    if (!objectTracker_)
        korvane::platform::platformLog("Warning: the recognition context already has an object tracker; codes of "
                                       "this session are not tracked");
}

KBSObjectTracker::~KBSObjectTracker() {
    // The key goes first, so reports the engine makes while it is being disabled or released no
    // longer find a record.
    CallbacksRegistry::shared().remove(callbacksKey_);
    if (!objectTracker_)
        return;
    kvEngine().object_tracker_set_enabled(objectTracker_, 0);
    kvEngine().object_tracker_release(objectTracker_);
}

void KBSObjectTracker::setupCallbacks(KBSObjectTrackerCallbacks& callbacks) {
    // The wrapper owns the record that stores these blocks, so a strong capture would form a cycle
    // and keep the destructor from running. In the constructor weak_from_this() would still be
    // empty, which is why the blocks are installed on enabling.
    const std::weak_ptr<KBSObjectTracker> weak = weak_from_this();
    callbacks.appeared = [weak](const KvOpaqueTrackedObject* object, const KBSQuadrilateral& location) {
        if (const auto self = weak.lock())
            self->objectAppeared(object, location);
    };
    callbacks.updated = [weak](const KvOpaqueTrackedObject* object, const KBSQuadrilateral& location) {
        if (const auto self = weak.lock())
            self->objectUpdated(object, location);
    };
    callbacks.lost = [weak](uint32_t trackingId) {
        if (const auto self = weak.lock())
            self->objectLost(trackingId);
    };
    callbacks.predicted = [weak](uint32_t trackingId, double secondsAhead, const KBSQuadrilateral& location) {
        if (const auto self = weak.lock())
            self->objectPredicted(trackingId, secondsAhead, location);
    };
}

void KBSObjectTracker::enableTracking() {
    setupCallbacks(*callbacks_);
    if (objectTracker_)
        kvEngine().object_tracker_set_enabled(objectTracker_, 1);
}

void KBSObjectTracker::disableTracking() {
    // The blocks are cleared only after this call, so a report made during it is still handled.
    if (objectTracker_)
        kvEngine().object_tracker_set_enabled(objectTracker_, 0);
    *callbacks_ = {};
}

void KBSObjectTracker::reset() {
    trackedCodes_.clear();
    recognizedTrackedCodes_.clear();
}

// A recognized object replaces any earlier code for its id. One that is only located takes over
// the recognized code already stored: if id 7 was recognized, got lost and reappears unread, it
// shows the old code object, with its data, at the new location.
void KBSObjectTracker::objectAppeared(const KvOpaqueTrackedObject* object, const KBSQuadrilateral& location) {
    if (!isBarcode(object))
        return;
    const long key = kvEngine().tracked_object_get_id(object);
    auto code = std::make_shared<KBSTrackedCode>(barcodeOf(object), key);
    if (code->isRecognized()) {
        recognizedTrackedCodes_[key] = code;
        recognizedIdentifiers_.insert(key);
    } else if (const auto recognized = recognizedTrackedCodes_.find(key); recognized != recognizedTrackedCodes_.end()) {
        code = recognized->second;
    }
    code->trackedLocation = location;
    trackedCodes_[key] = code;
}

// Unlike an appearance, an update prefers the stored recognized code and builds a new one only
// when the id has none. The code object therefore stays the same from frame to frame once
// recognized.
void KBSObjectTracker::objectUpdated(const KvOpaqueTrackedObject* object, const KBSQuadrilateral& location) {
    if (!isBarcode(object))
        return;
    const long key = kvEngine().tracked_object_get_id(object);
    std::shared_ptr<KBSTrackedCode> code;
    if (const auto recognized = recognizedTrackedCodes_.find(key); recognized != recognizedTrackedCodes_.end()) {
        code = recognized->second;
    } else {
        code = std::make_shared<KBSTrackedCode>(barcodeOf(object), key);
        if (code->isRecognized())
            recognizedTrackedCodes_[key] = code;
    }
    // insert().second is true only for an id not yet in the set. If id 7 is first recognized in an
    // update, the flag becomes false for that frame and true for the next; if it was already
    // recognized on appearing, its first update animates.
    if (code->isRecognized()) {
        // The first frame drawn as recognized jumps to the new shape.
        code->shouldAnimateFromPreviousToNextState = !recognizedIdentifiers_.insert(key).second;
    } else {
        code->shouldAnimateFromPreviousToNextState = true;
    }
    code->trackedLocation = location;
    trackedCodes_[key] = code;
}

// The recognized code stays in recognizedTrackedCodes_ for a reappearance, but the id is dropped,
// so the next recognized update without animation can happen again.
void KBSObjectTracker::objectLost(uint32_t trackingId) {
    trackedCodes_.erase(trackingId);
    recognizedIdentifiers_.erase(trackingId);
}

// Predictions for ids not tracked at the moment are ignored. The predicted position is stored
// beside trackedLocation, which keeps the last reported one.
void KBSObjectTracker::objectPredicted(uint32_t trackingId, double secondsAhead, const KBSQuadrilateral& location) {
    const auto found = trackedCodes_.find(trackingId);
    if (found == trackedCodes_.end())
        return;
    found->second->predictedLocation = location;
    found->second->deltaTimeForPrediction = secondsAhead;
}
