#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "base/KbQuadrilateral.h"
#include "engine/KbITrackable.h"

#include <cstdint>

// What the object tracker reports, synchronously in the thread that steps it. The
// trackable passed in is held by the tracker for the duration of the call.
class KbObjectTrackerCallbacks {
public:
    virtual ~KbObjectTrackerCallbacks() = default;

    virtual void onObjectAppeared(const KbCountedRef<KbITrackable>& /*trackable*/) {}
    virtual void onObjectUpdated(const KbCountedRef<KbITrackable>& /*trackable*/) {}
    virtual void onObjectLost(uint32_t /*id*/) {}
    virtual void onObjectPredicted(uint32_t /*id*/, const KbQuadrilateral<int>& /*corners*/, float /*secondsAhead*/) {}
    virtual void onObjectCreated(const KbCountedRef<KbITrackable>& /*trackable*/) {}
    virtual void onObjectRemoved(uint32_t /*id*/) {}
    // Predictions are computed only for receivers that want them.
    virtual bool wantsPredictions() const { return false; }
};
