#pragma once

#include "engine/KbIObjectTracker.h"
#include "tracking/KbTrackedObject.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class KbObjectTrackerCallbacks;

// Follows the codes of a camera stream from frame to frame: matches each frame's codes
// to the followed objects by a minimum-cost assignment, corrects or starts objects, and
// reports them appearing, updating, going lost and being removed.
class KbObjectTracker : public KbIObjectTracker {
public:
    // Marks a trackable that no object takes.
    static constexpr uint32_t kNoObject = UINT32_MAX;

    // Null callbacks report nothing.
    explicit KbObjectTracker(std::shared_ptr<KbObjectTrackerCallbacks> callbacks = nullptr);

    void update(const Trackables& trackables, float interval) override;
    void reset() override;

    // Per trackable, the id of the object it continues, or kNoObject.
    std::vector<uint32_t> assign(const Trackables& trackables) const;
    // How badly the trackable fits the object, in hundredths; a fit worse than 250 is
    // never taken.
    int32_t matchCost(const KbTrackedObject& object, const KbITrackable& trackable) const;

    const std::unordered_map<uint32_t, KbTrackedObject>& objects() const { return objects_; }
    uint32_t nextId() const { return nextId_; }
    // Where the ids of new objects continue (they skip ids still in use).
    void setNextId(uint32_t id) { nextId_ = id; }
    float smoothedInterval() const { return smoothedInterval_; }

private:
    void correctOrCreate(const KbCountedRef<KbITrackable>& trackable, uint32_t assigned);
    uint32_t takeNextId();
    void reportPredictions(float x);

    std::unique_ptr<KbTrackingModel> model_;
    std::unordered_map<uint32_t, KbTrackedObject> objects_;
    uint32_t nextId_ = 0;
    std::shared_ptr<KbObjectTrackerCallbacks> callbacks_;
    float smoothedInterval_ = 0.0f;
};
