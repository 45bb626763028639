/*
 * Supplies a factory that builds a new reference-counted tracker on each call and moves the given
 * callbacks into it.
 */
#include "tracking/KbTrackingComponents.h"

#include "engine/BcEngineComponents.h"
#include "tracking/KbObjectTracker.h"

void kbInstallObjectTracking(BcEngineComponents& components) {
    components.objectTracker = [](std::shared_ptr<KbObjectTrackerCallbacks> callbacks) {
        return KbCountedRef<KbIObjectTracker>(new KbObjectTracker(std::move(callbacks)));
    };
}
