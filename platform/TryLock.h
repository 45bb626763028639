#pragma once

#include <mutex>

namespace korvane::platform {

// A lock whose users only try it and never wait: a busy lock means "skip this
// time". Held through TryLockScope, so an early return cannot leave it taken.
class TryLock {
public:
    bool tryLock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

// Tries the lock once on construction and releases it on destruction when taken.
class TryLockScope {
public:
    explicit TryLockScope(TryLock& lock) : lock_(lock), owns_(lock.tryLock()) {}
    ~TryLockScope() {
        if (owns_)
            lock_.unlock();
    }
    TryLockScope(const TryLockScope&) = delete;
    TryLockScope& operator=(const TryLockScope&) = delete;

    bool owns() const { return owns_; }

private:
    TryLock& lock_;
    const bool owns_;
};

} // namespace korvane::platform
