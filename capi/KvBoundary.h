#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "base/KbRequireArgument.h"
#include "capi/KvHandles.h"

#include <utility>

// What every exported function does at the boundary: check its handles, hold a
// reference on each for the call, and turn an exception into the function's
// failure result.

// Checks a handle (aborting on null with the function's and argument's names) and
// holds one reference on its object until the end of the scope.
template <typename Handle>
class KvHeld {
public:
    KvHeld(Handle* handle, const char* function, const char* argument) : object_(kvObject(handle)) {
        kbRequireArgument(handle, function, argument);
        object_->retain();
    }
    ~KvHeld() { object_->release(); }
    KvHeld(const KvHeld&) = delete;
    KvHeld& operator=(const KvHeld&) = delete;

    KvObjectOf<Handle>* get() const { return object_; }
    KvObjectOf<Handle>* operator->() const { return object_; }
    KvObjectOf<Handle>& operator*() const { return *object_; }

private:
    KvObjectOf<Handle>* object_;
};

// Runs body; an exception it throws gives failure instead.
template <typename Result, typename Body>
Result kvNoThrow(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

// For bodies without a result: an exception leaves the object as the body left it.
template <typename Body>
void kvNoThrow(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

template <typename Handle>
void kvRetain(Handle* handle, const char* function, const char* argument) {
    kbRequireArgument(handle, function, argument);
    kvObject(handle)->retain();
}

// Null is accepted and ignored.
template <typename Handle>
void kvRelease(Handle* handle) {
    if (handle != nullptr)
        kvObject(handle)->release();
}

// Hands the caller one reference of its own on the object.
template <typename Handle>
Handle* kvHandOut(const KbCountedRef<KvObjectOf<Handle>>& object) {
    object->retain();
    return kvHandle<Handle>(object.get());
}
