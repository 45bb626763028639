#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace korvane::platform {

// A value whose observers hear of each new value on the thread that sets it.
// Observers are called outside the lock, so they may read, set or stop observing
// the property; two threads setting at once may deliver their values in either order.
template <typename T>
class ObservableProperty {
public:
    using Observer = std::function<void(const T&)>;
    using ObservationId = uint64_t;

    explicit ObservableProperty(T initial = T{}) : value_(std::move(initial)) {}
    ObservableProperty(const ObservableProperty&) = delete;
    ObservableProperty& operator=(const ObservableProperty&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

    // Stores the value and hands it to every observer (also when it equals the old one).
    void set(T value) {
        std::vector<Observer> observers;
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(value);
            value = value_;
            for (const auto& [id, observer] : observers_)
                observers.push_back(observer);
        }
        for (const Observer& observer : observers)
            observer(value);
    }

    // Keeps a copy of the observer; with deliverInitial it first hears the current
    // value, on the calling thread. Returns 0 (and keeps nothing) for an empty observer.
    ObservationId observe(Observer observer, bool deliverInitial = true) {
        if (!observer)
            return 0;
        T current;
        ObservationId id;
        {
            std::lock_guard lock(mutex_);
            id = ++lastId_;
            observers_.emplace(id, observer);
            current = value_;
        }
        if (deliverInitial)
            observer(current);
        return id;
    }

    // True when the observer was registered; it hears of no later set.
    bool stopObserving(ObservationId id) {
        std::lock_guard lock(mutex_);
        return observers_.erase(id) > 0;
    }

private:
    mutable std::mutex mutex_;
    T value_;
    std::map<ObservationId, Observer> observers_;
    ObservationId lastId_ = 0;
};

} // namespace korvane::platform
