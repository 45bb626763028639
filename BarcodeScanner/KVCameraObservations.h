#pragma once

#include "platform/CaptureDevice.h"
#include "platform/CaptureSession.h"

#include <functional>
#include <memory>
#include <mutex>

// The picker's watch on one camera: whether its torch shines, its zoom factor and
// whether its session runs. The registration is made later, on the main queue, while
// the removal may come first and from any thread: a removed watch registers nothing
// afterwards, and a removal always takes away what was registered.
class KVCameraObservations {
public:
    struct Handlers {
        std::function<void(bool active)> torchActive;
        std::function<void(double factor)> zoomFactor;
        std::function<void(bool running)> running;
    };

    KVCameraObservations() = default;
    ~KVCameraObservations();
    KVCameraObservations(const KVCameraObservations&) = delete;
    KVCameraObservations& operator=(const KVCameraObservations&) = delete;

    // Each handler hears the current value at once, then every change on the thread
    // that makes it. Nothing once removed, or when it already observes.
    void observe(std::shared_ptr<korvane::platform::CaptureDevice> camera,
                 std::shared_ptr<korvane::platform::CaptureSession> session, const Handlers& handlers);
    void remove();
    bool isObserving() const;

private:
    using Id = uint64_t;

    mutable std::mutex mutex_;
    bool removed_ = false;
    std::shared_ptr<korvane::platform::CaptureDevice> camera_;
    std::shared_ptr<korvane::platform::CaptureSession> session_;
    Id torchId_ = 0;
    Id zoomId_ = 0;
    Id runningId_ = 0;
};
