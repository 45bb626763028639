#pragma once

#include "base/KbClock.h"
#include "platform/CaptureFormat.h"
#include "platform/DispatchQueue.h"
#include "platform/Geometry.h"
#include "platform/MediaTime.h"
#include "platform/ObservableProperty.h"
#include "platform/PlatformError.h"

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::platform {

enum class DevicePosition { unspecified = 0, back = 1, front = 2 };
enum class FocusMode { locked = 0, autoFocus = 1, continuousAutoFocus = 2 };
enum class ExposureMode { locked = 0, autoExpose = 1, continuousAutoExposure = 2, custom = 3 };
enum class WhiteBalanceMode { locked = 0, autoWhiteBalance = 1, continuousAutoWhiteBalance = 2 };
enum class TorchMode { off = 0, on = 1, automatic = 2 };
enum class AutoFocusRangeRestriction { none = 0, nearRange = 1, farRange = 2 };

// What a camera is and can do; fixed for its life.
struct CaptureDeviceTraits {
    std::string uniqueId;
    DevicePosition position = DevicePosition::back;
    std::vector<CaptureFormat> formats;
    // Bit n set: the mode with value n is supported.
    unsigned focusModes = 0b111;
    unsigned exposureModes = 0b1111;
    unsigned whiteBalanceModes = 0b111;
    bool focusPointOfInterestSupported = true;
    bool exposurePointOfInterestSupported = true;
    bool autoFocusRangeRestrictionSupported = true;
    bool lowLightBoostSupported = false;
    bool hasTorch = true;
    bool hasFlash = true;
    float minExposureTargetBias = -8;
    float maxExposureTargetBias = 8;
    // No device input can be made from it (a camera in use elsewhere).
    bool inputFails = false;
};

// The phone's back camera (phase-detection focus, torch, the standard formats) and
// its front camera (contrast detection, fixed focus range, no torch).
CaptureDeviceTraits backCameraTraits();
CaptureDeviceTraits frontCameraTraits();

// One camera and its settings. Every setter needs the configuration lock and checks
// what the camera supports and the ranges it allows, refusing (false, and nothing
// changed) what the platform refuses. Completions run on the device's own serial
// queue and receive the sync time of the change: the device's clock read by the
// thread that made the change. Safe to use from several threads.
class CaptureDevice {
public:
    using TimeCompletion = std::function<void(const MediaTime& syncTime)>;

    // Passed as the torch level: the brightest level the torch allows now.
    static constexpr float maxAvailableTorchLevel = std::numeric_limits<float>::max();
    // Passed to a custom exposure: keep the current duration or ISO.
    static MediaTime currentExposureDuration() { return MediaTime::make(0, 1); }
    static constexpr float currentISO = 0;

    static std::shared_ptr<CaptureDevice> create(CaptureDeviceTraits traits, const KbClock& clock = kbSteadyClock());
    ~CaptureDevice();
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    const CaptureDeviceTraits& traits() const { return traits_; }
    DevicePosition position() const { return traits_.position; }
    const KbClock& clock() const { return clock_; }

    // The configuration lock nests; refused while refuseConfigurationLock is on.
    bool lockForConfiguration(PlatformError* error = nullptr);
    void unlockForConfiguration();
    bool isLockedForConfiguration() const;
    void setRefusesConfigurationLock(bool refuses);

    // Formats and frame rate. A new active format resets the frame durations to its
    // first range and brings the zoom into its limit.
    CaptureFormat activeFormat() const;
    bool setActiveFormat(const CaptureFormat& format);
    MediaTime activeVideoMinFrameDuration() const;
    MediaTime activeVideoMaxFrameDuration() const;
    // A duration within one of the active format's ranges, or an invalid time for
    // the format's default.
    bool setActiveVideoMinFrameDuration(const MediaTime& duration);
    bool setActiveVideoMaxFrameDuration(const MediaTime& duration);

    // Focus.
    bool isFocusModeSupported(FocusMode mode) const { return traits_.focusModes >> int(mode) & 1; }
    FocusMode focusMode() const;
    bool setFocusMode(FocusMode mode);
    Point focusPointOfInterest() const;
    // Within the unit square; needs the camera's support.
    bool setFocusPointOfInterest(Point point);
    AutoFocusRangeRestriction autoFocusRangeRestriction() const;
    bool setAutoFocusRangeRestriction(AutoFocusRangeRestriction restriction);
    float lensPosition() const;
    // Locks the focus at a lens position in [0, 1].
    bool setFocusModeLocked(float lensPosition, TimeCompletion completion = {});
    bool isAdjustingFocus() const;

    // Exposure.
    bool isExposureModeSupported(ExposureMode mode) const { return traits_.exposureModes >> int(mode) & 1; }
    ExposureMode exposureMode() const;
    bool setExposureMode(ExposureMode mode);
    Point exposurePointOfInterest() const;
    bool setExposurePointOfInterest(Point point);
    float exposureTargetBias() const;
    // Within [minExposureTargetBias, maxExposureTargetBias] of the traits.
    bool setExposureTargetBias(float bias, TimeCompletion completion = {});
    MediaTime exposureDuration() const;
    float iso() const;
    // Duration and ISO within the active format's limits (or the "current" values).
    bool setExposureModeCustom(const MediaTime& duration, float iso, TimeCompletion completion = {});
    bool isAdjustingExposure() const;

    // White balance.
    bool isWhiteBalanceModeSupported(WhiteBalanceMode mode) const {
        return traits_.whiteBalanceModes >> int(mode) & 1;
    }
    WhiteBalanceMode whiteBalanceMode() const;
    bool setWhiteBalanceMode(WhiteBalanceMode mode);
    bool isAdjustingWhiteBalance() const;

    // Torch. A level must lie in (0, 1] or be maxAvailableTorchLevel; 0 is refused.
    bool hasTorch() const { return traits_.hasTorch; }
    bool hasFlash() const { return traits_.hasFlash; }
    TorchMode torchMode() const;
    float torchLevel() const;
    bool setTorchMode(TorchMode mode);
    bool setTorchModeOnWithLevel(float level, PlatformError* error = nullptr);
    // True while the torch shines; observers hear each change on the changing thread.
    ObservableProperty<bool>& torchActive() { return torchActive_; }

    // Zoom within [1, the active format's videoMaxZoomFactor]; observable likewise.
    ObservableProperty<double>& videoZoomFactor() { return zoom_; }
    bool setVideoZoomFactor(double factor);

    bool automaticallyEnablesLowLightBoostWhenAvailable() const;
    bool setAutomaticallyEnablesLowLightBoostWhenAvailable(bool enabled);

    // What the camera does on its own, set by tests.
    void simulateAdjusting(bool focus, bool exposure, bool whiteBalance);

    // The queue that runs the completions (for tests that wait for them).
    const std::shared_ptr<DispatchQueue>& completionQueue() const { return completions_; }

private:
    // A session's preset chooses the format without the configuration lock.
    friend class CaptureSession;

    CaptureDevice(CaptureDeviceTraits traits, const KbClock& clock);
    bool activateFormat(const CaptureFormat& format);
    bool configurable() const;
    void complete(const TimeCompletion& completion);
    void setTorch(TorchMode mode, float level);

    const CaptureDeviceTraits traits_;
    const KbClock& clock_;
    const std::shared_ptr<DispatchQueue> completions_;
    mutable std::mutex mutex_;
    int locks_ = 0;
    bool refusesLock_ = false;
    size_t activeFormat_ = 0;
    MediaTime minFrameDuration_;
    MediaTime maxFrameDuration_;
    FocusMode focusMode_ = FocusMode::continuousAutoFocus;
    Point focusPoint_{0.5, 0.5};
    AutoFocusRangeRestriction rangeRestriction_ = AutoFocusRangeRestriction::none;
    float lensPosition_ = 0.5f;
    ExposureMode exposureMode_ = ExposureMode::continuousAutoExposure;
    Point exposurePoint_{0.5, 0.5};
    float targetBias_ = 0;
    MediaTime exposureDuration_ = MediaTime::make(1, 60);
    float iso_ = 100;
    WhiteBalanceMode whiteBalanceMode_ = WhiteBalanceMode::continuousAutoWhiteBalance;
    TorchMode torchMode_ = TorchMode::off;
    float torchLevel_ = 0;
    bool lowLightBoost_ = false;
    bool adjustingFocus_ = false;
    bool adjustingExposure_ = false;
    bool adjustingWhiteBalance_ = false;
    ObservableProperty<bool> torchActive_{false};
    ObservableProperty<double> zoom_{1.0};
};

// Holds a device's configuration lock for a scope; holds nothing when the lock was
// refused (or there is no device), so guarded changes can be skipped.
class CaptureConfigurationLock {
public:
    explicit CaptureConfigurationLock(std::shared_ptr<CaptureDevice> device);
    ~CaptureConfigurationLock();
    CaptureConfigurationLock(const CaptureConfigurationLock&) = delete;
    CaptureConfigurationLock& operator=(const CaptureConfigurationLock&) = delete;

    CaptureDevice* device() const { return device_.get(); }
    explicit operator bool() const { return device_ != nullptr; }

private:
    std::shared_ptr<CaptureDevice> device_;
};

} // namespace korvane::platform
