#include "platform/NotificationCenter.h"

#include <vector>

namespace korvane::platform {

namespace {

// True for any queue that was given, also one released since: its observer then
// hears nothing rather than being called on the posting thread.
bool refersToAQueue(const std::weak_ptr<DispatchQueue>& queue) {
    const std::weak_ptr<DispatchQueue> none;
    return queue.owner_before(none) || none.owner_before(queue);
}

} // namespace

NotificationCenter::ObserverId NotificationCenter::addObserver(std::string name, Handler handler,
                                                               const void* sender,
                                                               std::weak_ptr<DispatchQueue> queue) {
    if (name.empty() || !handler)
        return 0;
    const bool hasQueue = refersToAQueue(queue);
    std::lock_guard lock(mutex_);
    const ObserverId id = ++lastId_;
    observers_.emplace(id, Observer{std::move(name), sender, std::move(queue), hasQueue, std::move(handler)});
    return id;
}

bool NotificationCenter::removeObserver(ObserverId id) {
    std::lock_guard lock(mutex_);
    return observers_.erase(id) > 0;
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<Observer> receivers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, observer] : observers_)
            if (observer.name == notification.name &&
                (observer.sender == nullptr || observer.sender == notification.sender))
                receivers.push_back(observer);
    }
    for (const Observer& observer : receivers) {
        if (!observer.hasQueue) {
            observer.handler(notification);
            continue;
        }
        if (const auto queue = observer.queue.lock())
            queue->async([handler = observer.handler, notification] { handler(notification); });
    }
}

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: threads and queues may still post or remove observers at exit.
    static auto* const center = new NotificationCenter;
    return *center;
}

void NotificationCenter::resetDefaultForTests() {
    // The centre itself stays: an earlier test's object, released on one of its queues,
    // may still be removing its observers from it. The handlers are destroyed outside
    // the lock, since what they hold may remove observers as it goes.
    NotificationCenter& center = defaultCenter();
    std::map<ObserverId, Observer> forgotten;
    std::lock_guard lock(center.mutex_);
    forgotten.swap(center.observers_);
}

} // namespace korvane::platform
