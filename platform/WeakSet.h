#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace korvane::platform {

// A set of objects it does not keep alive: members vanish when their last owner lets
// them go. Safe to use from several threads.
template <typename T>
class WeakSet {
public:
    // False when the object is null or already a member.
    bool add(const std::shared_ptr<T>& object) {
        if (!object)
            return false;
        std::lock_guard lock(mutex_);
        prune();
        if (findLocked(object.get()) != members_.end())
            return false;
        members_.push_back(object);
        return true;
    }

    bool remove(const T* object) {
        std::lock_guard lock(mutex_);
        const auto found = findLocked(object);
        if (found == members_.end())
            return false;
        members_.erase(found);
        return true;
    }

    // The members still alive, in the order they were added, held for the caller.
    std::vector<std::shared_ptr<T>> members() const {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<T>> alive;
        for (const auto& member : members_)
            if (auto object = member.lock())
                alive.push_back(std::move(object));
        return alive;
    }

private:
    // Only live members match: a dead member's address may now hold a new object.
    typename std::vector<std::weak_ptr<T>>::iterator findLocked(const T* object) {
        return std::find_if(members_.begin(), members_.end(), [object](const std::weak_ptr<T>& member) {
            const auto alive = member.lock();
            return alive && alive.get() == object;
        });
    }

    void prune() {
        std::erase_if(members_, [](const std::weak_ptr<T>& member) { return member.expired(); });
    }

    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<T>> members_;
};

} // namespace korvane::platform
