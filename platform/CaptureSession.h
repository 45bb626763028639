#pragma once

#include "base/KbClock.h"
#include "platform/CaptureDevice.h"
#include "platform/DispatchTimers.h"
#include "platform/FrameSource.h"
#include "platform/ObservableProperty.h"
#include "platform/VideoDataOutput.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::platform {

// A camera as a session input; made only from a camera that can be opened.
class CaptureDeviceInput {
public:
    static std::shared_ptr<CaptureDeviceInput> create(std::shared_ptr<CaptureDevice> device,
                                                      PlatformError* error = nullptr);
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

private:
    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}
    std::shared_ptr<CaptureDevice> device_;
};

inline constexpr const char* sessionPreset1920x1080 = "1920x1080";
inline constexpr const char* sessionPreset1280x720 = "1280x720";
inline constexpr const char* sessionPreset640x480 = "640x480";

// Posted by the default notification centre with the session as sender.
inline constexpr const char* captureSessionDidStartRunningNotification = "CaptureSessionDidStartRunningNotification";
inline constexpr const char* captureSessionDidStopRunningNotification = "CaptureSessionDidStopRunningNotification";
inline constexpr const char* captureSessionRuntimeErrorNotification = "CaptureSessionRuntimeErrorNotification";
inline constexpr const char* captureSessionWasInterruptedNotification = "CaptureSessionWasInterruptedNotification";
inline constexpr const char* captureSessionInterruptionEndedNotification =
    "CaptureSessionInterruptionEndedNotification";
// The user-info entry of an error: {"domain", "code", "message"}.
inline constexpr const char* captureSessionErrorKey = "CaptureSessionErrorKey";

// Joins one camera input to one video data output. While running it delivers a
// frame of the camera's active format to the output's delegate on the output's
// queue every active minimum frame duration of the camera, on the session's clock:
// pictures of a frame source when one is set, black frames otherwise. Presentation
// times are the frames' deadlines on that clock (nanoseconds), which is also the
// session's master clock. With a manual clock the test advances it and calls
// deliverDueFrames(); with the steady clock a thread of the session does.
class CaptureSession {
public:
    static std::shared_ptr<CaptureSession> create(const KbClock& clock = kbSteadyClock());
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    const KbClock& masterClock() const { return clock_; }

    // One input and one output each.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    bool addInput(std::shared_ptr<CaptureDeviceInput> input);
    bool canAddOutput(const std::shared_ptr<VideoDataOutput>& output) const;
    bool addOutput(std::shared_ptr<VideoDataOutput> output);
    std::shared_ptr<CaptureDeviceInput> input() const;
    std::shared_ptr<VideoDataOutput> output() const;

    // A preset names a frame size; it can be set when the input's camera has a
    // bi-planar full-range format of that size, which then becomes its active format.
    bool canSetSessionPreset(const std::string& preset) const;
    bool setSessionPreset(const std::string& preset);
    std::string sessionPreset() const;

    void setFrameSource(std::shared_ptr<FrameSource> source);

    // Starting needs an input and an output; both post their notification when the
    // running state changes. Observers of running hear each change.
    void startRunning();
    void stopRunning();
    bool isRunning() const;
    ObservableProperty<bool>& running() { return running_; }

    // Hands the frames that are due to the output's queue; returns how many.
    size_t deliverDueFrames();
    // Frames handed to the output so far.
    size_t deliveredFrameCount() const;

    // What the platform reports of its own, for tests.
    void simulateInterruption();
    // With an error, the notification carries it under captureSessionErrorKey.
    void simulateInterruptionEnded(const PlatformError* error = nullptr);
    void simulateRuntimeError(const PlatformError& error);

    struct Delivery;

private:
    explicit CaptureSession(const KbClock& clock);
    void post(const char* name, const PlatformError* error);

    const KbClock& clock_;
    mutable std::mutex mutex_;
    std::shared_ptr<CaptureDeviceInput> input_;
    std::shared_ptr<VideoDataOutput> output_;
    std::string preset_;
    bool isRunning_ = false;
    ObservableProperty<bool> running_{false};
    const std::shared_ptr<Delivery> delivery_;
};

} // namespace korvane::platform
