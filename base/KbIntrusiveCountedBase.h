#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// Reference count carried inside every object the C interface hands out.
// Objects start at 0; whoever creates one for a caller retains it once.
template <typename T>
class KbIntrusiveCountedBase {
public:
    KbIntrusiveCountedBase() = default;
    KbIntrusiveCountedBase(const KbIntrusiveCountedBase&) : count_(0) {}
    KbIntrusiveCountedBase& operator=(const KbIntrusiveCountedBase&) { return *this; }
    virtual ~KbIntrusiveCountedBase() = default;

    void retain() const { count_.fetch_add(1); }

    // Destroys the object when this call takes the count from 1 to 0.
    void release() const {
        // Deleting through the complete type also serves classes whose counted
        // base is not their first base.
        if (count_.fetch_sub(1) == 1)
            delete static_cast<const T*>(this);
    }

    int32_t referenceCount() const { return count_.load(); }

private:
    mutable std::atomic<int32_t> count_{0};
};

// Scope-bound holder: retains on acquire, releases on drop.
template <typename T>
class KbCountedRef {
public:
    KbCountedRef() = default;
    KbCountedRef(T* object) : object_(object) { if (object_) object_->retain(); }
    KbCountedRef(const KbCountedRef& other) : KbCountedRef(other.object_) {}
    KbCountedRef(KbCountedRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~KbCountedRef() { if (object_) object_->release(); }

    KbCountedRef& operator=(KbCountedRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    // Takes over a reference the caller already holds.
    static KbCountedRef adopt(T* object) {
        KbCountedRef ref;
        ref.object_ = object;
        return ref;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};
