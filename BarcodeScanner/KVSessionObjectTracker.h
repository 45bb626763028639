#pragma once

#include "korvane/kv_common.h"

#include <functional>
#include <map>
#include <memory>

class KBSTrackedCode;

// What the scan session and the recognition context ask of the multi-code tracker that
// follows codes across frames. Called on the recognition queue only.
class KVSessionObjectTracker {
public:
    virtual ~KVSessionObjectTracker() = default;

    virtual void enableTracking() = 0;
    virtual void disableTracking() = 0;
    // Forgets every tracked code.
    virtual void reset() = 0;
    // The codes followed now, by tracking identifier.
    virtual std::map<long, std::shared_ptr<KBSTrackedCode>> trackedCodes() const = 0;
};

// Makes the tracker of an engine context when tracking is first switched on.
using KVSessionObjectTrackerFactory =
    std::function<std::shared_ptr<KVSessionObjectTracker>(KvOpaqueRecognitionContext* context)>;
