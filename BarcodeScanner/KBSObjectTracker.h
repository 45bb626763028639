#pragma once

#include "BarcodeScanner/KBSGeometry.h"
#include "BarcodeScanner/KBSTrackedCode.h"
#include "BarcodeScanner/KVSessionObjectTracker.h"
#include "korvane/kv_object_tracker.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

// The blocks the engine tracker's reports reach.
struct KBSObjectTrackerCallbacks {
    std::function<void(const KvOpaqueTrackedObject* object, const KBSQuadrilateral& location)> appeared;
    std::function<void(const KvOpaqueTrackedObject* object, const KBSQuadrilateral& location)> updated;
    std::function<void(uint32_t trackingId)> lost;
    std::function<void(uint32_t trackingId, double secondsAhead, const KBSQuadrilateral& location)> predicted;
};

// Owns the engine tracker of a recognition context and turns its reports into tracked
// codes by tracking id. A code once recognized keeps its code object (and data) while it
// is tracked, also through frames in which it is only located and when it reappears.
// Recognition queue only.
class KBSObjectTracker : public KVSessionObjectTracker, public std::enable_shared_from_this<KBSObjectTracker> {
public:
    // Reports are dropped until tracking is enabled.
    static std::shared_ptr<KBSObjectTracker> create(KvOpaqueRecognitionContext* context);
    // Disables and releases the engine tracker. Its context keeps it, and a later reset of
    // the context still reports through the hooks, which then find no wrapper.
    ~KBSObjectTracker() override;
    KBSObjectTracker(const KBSObjectTracker&) = delete;
    KBSObjectTracker& operator=(const KBSObjectTracker&) = delete;

    void enableTracking() override;
    // The dictionaries stay as they are.
    void disableTracking() override;
    // Forgets the tracked and recognized codes; the ids already shown stay.
    void reset() override;
    std::map<long, std::shared_ptr<KBSTrackedCode>> trackedCodes() const override { return trackedCodes_; }

    const std::map<long, std::shared_ptr<KBSTrackedCode>>& recognizedTrackedCodes() const {
        return recognizedTrackedCodes_;
    }
    const std::set<long>& recognizedIdentifiers() const { return recognizedIdentifiers_; }

private:
    explicit KBSObjectTracker(KvOpaqueRecognitionContext* context);
    void setupCallbacks(KBSObjectTrackerCallbacks& callbacks);
    void objectAppeared(const KvOpaqueTrackedObject* object, const KBSQuadrilateral& location);
    void objectUpdated(const KvOpaqueTrackedObject* object, const KBSQuadrilateral& location);
    void objectLost(uint32_t trackingId);
    void objectPredicted(uint32_t trackingId, double secondsAhead, const KBSQuadrilateral& location);

    // Null when the context already had a tracker.
    KvOpaqueObjectTracker* objectTracker_ = nullptr;
    const std::shared_ptr<KBSObjectTrackerCallbacks> callbacks_;
    // The hooks find the record by this key, never by its address.
    const uintptr_t callbacksKey_;
    std::map<long, std::shared_ptr<KBSTrackedCode>> trackedCodes_;
    std::map<long, std::shared_ptr<KBSTrackedCode>> recognizedTrackedCodes_;
    std::set<long> recognizedIdentifiers_;
};
