#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "engine/KbITrackable.h"

#include <vector>

// The object tracker as the recognition context drives it.
class KbIObjectTracker : public KbIntrusiveCountedBase<KbIObjectTracker> {
public:
    using Trackables = std::vector<KbCountedRef<KbITrackable>>;

    // Matches the frame's objects to the tracked ones, writes their tracking ids and
    // fires the callbacks in the calling thread. interval is seconds since the last frame.
    virtual void update(const Trackables& trackables, float interval) = 0;
    // Reports every tracked object lost and forgets them.
    virtual void reset() = 0;

    // A disabled tracker is not stepped.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};
