#pragma once

#include "base/KbIntrusiveCountedBase.h"

#include <cstddef>
#include <utility>

namespace zxing {

// Base of every object of the 2D reading core; objects start unreferenced and die
// with their last Ref. They stay on the worker thread that made them.
class Counted : public KbIntrusiveCountedBase<Counted> {
public:
    ~Counted() override = default;
};

// Holder of one counted object; copying adds a reference, dropping removes one.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) { reset(object); }
    Ref(const Ref& other) { reset(other.object_); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename Y>
    Ref(const Ref<Y>& other) { reset(other.get()); }
    ~Ref() {
        if (object_)
            object_->release();
    }

    Ref& operator=(const Ref& other) {
        reset(other.object_);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    template <typename Y>
    Ref& operator=(const Ref<Y>& other) {
        reset(other.get());
        return *this;
    }
    Ref& operator=(T* object) {
        reset(object);
        return *this;
    }

    // Retains before releasing, so resetting to the object held is safe.
    void reset(T* object) {
        if (object)
            object->retain();
        T* old = std::exchange(object_, object);
        if (old)
            old->release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    operator T*() const { return object_; }
    bool empty() const { return object_ == nullptr; }

    bool operator==(const Ref& other) const { return object_ == other.object_; }
    bool operator==(const T* other) const { return object_ == other; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace zxing
