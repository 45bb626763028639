#pragma once

#include "platform/Application.h"
#include "platform/NotificationCenter.h"

#include <atomic>
#include <memory>

// Follows the application into and out of the background, so that frames can be
// skipped there. Notifications arrive on the main thread; the flag is read on the
// recognition queue.
class KVAppStateObserver {
public:
    KVAppStateObserver();
    ~KVAppStateObserver();
    KVAppStateObserver(const KVAppStateObserver&) = delete;
    KVAppStateObserver& operator=(const KVAppStateObserver&) = delete;

    bool isInBackground() const { return inBackground_->load(std::memory_order_relaxed); }

private:
    // Shared with the handlers, so that a notification that is being delivered while
    // the observer goes still has a flag to write.
    const std::shared_ptr<std::atomic<bool>> inBackground_;
    korvane::platform::NotificationCenter::ObserverId enterBackground_;
    korvane::platform::NotificationCenter::ObserverId becomeActive_;
};
