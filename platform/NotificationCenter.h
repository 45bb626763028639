#pragma once

#include "platform/DispatchQueue.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace korvane::platform {

struct Notification {
    std::string name;
    // Who posted it, compared by address only; null when anonymous.
    const void* sender = nullptr;
    Json::Value userInfo;
};

// Hands posted notifications to the observers of their name (and sender, when an
// observer names one). An observer without a queue is called on the posting thread
// before post() returns; one with a queue gets a copy submitted there, dropped when
// the queue is gone. Observers are called outside the centre's lock, so they may
// post, add or remove observers.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = uint64_t;

    // Returns 0 (and keeps nothing) for an empty name or handler.
    ObserverId addObserver(std::string name, Handler handler, const void* sender = nullptr,
                           std::weak_ptr<DispatchQueue> queue = {});
    bool removeObserver(ObserverId id);
    void post(const Notification& notification);

    // The process's centre, and the reset that gives each test an empty one.
    static NotificationCenter& defaultCenter();
    static void resetDefaultForTests();

private:
    struct Observer {
        std::string name;
        const void* sender;
        std::weak_ptr<DispatchQueue> queue;
        bool hasQueue;
        Handler handler;
    };

    std::mutex mutex_;
    std::map<ObserverId, Observer> observers_;
    ObserverId lastId_ = 0;
};

} // namespace korvane::platform
