#pragma once

#include "BarcodeScanner/KBSCameraSettings.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KBSTorchFlickerSettings.h"
#include "BarcodeScanner/KVAutoExposure.h"
#include "BarcodeScanner/KVCaptureDeviceDelegate.h"
#include "BarcodeScanner/KVLensControl.h"
#include "BarcodeScanner/KVSampleBufferSource.h"
#include "korvane/kv_focus_state_machine.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureSession.h"
#include "platform/DispatchQueue.h"
#include "platform/DispatchTimers.h"
#include "platform/NotificationCenter.h"
#include "platform/PreviewLayer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One camera of the phone for the picker: its session, input and output, the capture
// format and frame rate, and the hand-over of frames to the recognition side, one at
// a time. Frames arrive on the process-wide camera queue and are passed on only when
// the recognition side asked for one and the lens control accepts the frame. Also
// drives focus (through the focus state machine and the lens control), exposure,
// white balance, torch and zoom.
//
// One device per facing direction lives for the rest of the process and is handed out
// again, reconfigured, to every later picker. Its state is guarded by one lock, taken
// by the camera queue, the recognition queue (taps) and the picker's direct calls; the
// lock is never held while waiting for the camera queue or calling the delegate.
class KVCaptureDevice : public korvane::platform::SampleBufferDelegate,
                        public KVSampleBufferSource,
                        public std::enable_shared_from_this<KVCaptureDevice> {
public:
    using SuccessHandler = std::function<void(bool success)>;

    // The cached device of the settings' facing direction, reconfigured for them, else
    // a new one. A device whose camera cannot be opened reports it to the delegate, is
    // returned without a session and is not cached, so a later request tries again.
    static std::shared_ptr<KVCaptureDevice> captureDeviceWithScanSettings(
        const KBSScanSettings& settings, std::weak_ptr<KVCaptureDeviceDelegate> delegate);
    static std::shared_ptr<korvane::platform::DispatchQueue> cameraQueue();
    // The timers of the torch flicker; steady-clock timers firing themselves unless
    // replaced (tests give timers on a manual clock).
    static void setTimers(std::shared_ptr<korvane::platform::DispatchTimers> timers);
    static std::shared_ptr<korvane::platform::DispatchTimers> timers();
    // Forgets the cached devices and the timers.
    static void resetForTests();

    // Device orientations 1 to 4 keep their number; anything else is 0.
    static int videoOrientationForDeviceOrientation(int deviceOrientation);
    static std::string videoOrientationToString(int orientation);

    ~KVCaptureDevice() override;

    // Per-scan state: the delegate, the camera settings, the facing direction; the
    // next frame is handed over.
    void setScanSettings(const KBSScanSettings& settings, std::weak_ptr<KVCaptureDeviceDelegate> delegate);
    // Queues the full configuration (format, exposure, camera settings, working range,
    // first focus request, zoom) on the camera queue.
    void acquireAsyncWithSettings(const KBSScanSettings& settings);
    void applyCameraSettings(const KBSCameraSettings& settings, std::function<void()> completion = {});
    void internalApplyCameraSettings(const KBSCameraSettings& settings);

    void setHighDensityModeEnabled(bool enabled);
    bool highDensityModeEnabled() const;
    // The largest bi-planar full-range format; none when the camera has none.
    std::optional<korvane::platform::CaptureFormat> selectHighestResolutionPreviewFormat() const;
    void setupMinAndMaxFrameDuration();
    // Caps the frame rate; false (nothing changed) for a rate outside [1, 1000] or
    // without a camera.
    bool setTargetFrameRate(float framesPerSecond);
    std::optional<korvane::platform::CaptureFormat> activeVideoFormat() const;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    std::shared_ptr<korvane::platform::PreviewLayer> previewLayer();
    bool isVideoOrientationSupported();
    int videoOrientation();
    void setVideoOrientation(int orientation);

    void requestNextSampleBuffer() override;
    void captureOutputDidOutputSampleBuffer(korvane::platform::VideoDataOutput& output,
                                            const korvane::platform::SampleBuffer& sampleBuffer,
                                            korvane::platform::CaptureConnection& connection) override;

    const std::shared_ptr<korvane::platform::CaptureDevice>& captureDevice() const { return device_; }
    const std::shared_ptr<korvane::platform::CaptureSession>& captureSession() const { return session_; }
    const std::shared_ptr<korvane::platform::VideoDataOutput>& avOutput() const { return output_; }
    int cameraFacingDirection() const;
    // 0: the focus state machine drives focus; anything else suspends its requests.
    int focusControl() const;
    void setFocusControl(int control);

    // Focus.
    KvCameraCapabilities cameraCapabilities(int lensControl, const Json::Value& options) const;
    void setWorkingRange(int workingRange);
    void handleFocusEvent(const KvFocusRequest& request);
    // A tap at a point of interest (0..1); focuses there at once when focus is ours.
    void userTappedFocusPoint(korvane::platform::Point point);
    bool autoFocusAtPoint(korvane::platform::Point point);
    void continuousAutoFocus();
    void setAutoFocusNearRangeRestriction(bool near);
    int primaryFocusMode() const;
    bool hasAutoFocus() const;
    bool adjustingFocus() const;
    void disableAutoFocus();
    void resumeScanning();
    // The completion hears the sync time on the host clock.
    bool setLensPosition(float lensPosition,
                         std::function<void(const korvane::platform::MediaTime&)> completion = {});

    // Exposure.
    bool exposureAtPoint(korvane::platform::Point point);
    bool continuousExposureAtPoint(korvane::platform::Point point);
    void continuousExposure();
    void disableExposure();
    bool adjustingExposure() const;
    void setExposureTargetBias(float bias);
    bool setISO(float iso);
    bool setExposure(float seconds);
    void setManualExposureControlEnabled(bool enabled);
    void setManualAutoExposureEnabled(bool enabled);
    void setExposureMeteringArea(const korvane::platform::Rect& area);
    std::shared_ptr<KVAutoExposure> autoExposure() const;

    // White balance.
    void continuousWhiteBalance();
    void whiteBalance();
    bool adjustingWhiteBalance() const;

    // Torch. A start while the session is stopped waits for startRunning.
    bool hasTorch() const;
    bool hasFlash() const;
    int torchMode() const;
    void startTorch(SuccessHandler handler = {});
    void stopTorch(SuccessHandler handler = {});
    // Queued on the camera queue. At most 1; 0 or less switches the torch off and
    // keeps it off (the platform refuses level 0).
    void setTorchBrightness(float brightness);
    float torchBrightness() const;

    // Zoom.
    double maxZoomFactor() const;
    bool setRelativeZoom(float relative);

private:
    KVCaptureDevice();
    void initialize(const KBSScanSettings& settings, std::weak_ptr<KVCaptureDeviceDelegate> delegate);
    std::shared_ptr<KVCaptureDeviceDelegate> delegate() const;
    void acquire(const KBSScanSettings& settings);
    void takeFocusRequest();
    // Under the lock: the frame-rate cap of the rate, clamped into the active format.
    bool applyTargetFrameRate(float framesPerSecond);
    // The cap last set (the initial one before any target), again on the active format.
    void restoreFrameRateCeiling();
    void stopBlock();
    void captureSessionNotification(const korvane::platform::Notification& notification);

    void initManualAutoExposureControl();
    void processManualExposureControl(const korvane::platform::SampleBuffer& frame);
    void setExposureAndISOCompletionTime(const korvane::platform::MediaTime& syncTime);
    korvane::platform::CaptureDevice::TimeCompletion exposureCompletion();

    bool switchTorchOn();
    void startTorchFlicker();
    void torchFlicker(int32_t flickerId);
    bool flickerContinues(int32_t flickerId) const;

    std::shared_ptr<korvane::platform::CaptureDevice> device_;
    std::shared_ptr<korvane::platform::CaptureDeviceInput> input_;
    std::shared_ptr<korvane::platform::VideoDataOutput> output_;
    std::shared_ptr<korvane::platform::CaptureSession> session_;
    std::vector<korvane::platform::NotificationCenter::ObserverId> observers_;
    const KbClock* hostClock_ = &kbSteadyClock();

    std::atomic<bool> sampleBufferRequested_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> forceManualAEUpdate_{false};
    std::atomic<int32_t> currentTorchFlickerId_{0};

    mutable std::recursive_mutex mutex_;
    std::weak_ptr<KVCaptureDeviceDelegate> delegate_;
    std::shared_ptr<korvane::platform::PreviewLayer> previewLayer_;
    int cameraFacingDirection_ = 0;
    bool highDensityModeEnabled_ = false;
    int focusControl_ = 0;
    // The last target frame rate the camera accepted; none until the first.
    std::optional<float> targetFrameRate_;
    bool wasFocusingLastFrame_ = false;
    KvOpaqueFocusStateMachine* focusStateMachine_ = nullptr;
    std::shared_ptr<KVLensControl> lensControl_;
    int currentLensControl_ = 1;
    bool onlyFocusByTapping_ = false;
    std::shared_ptr<KVAutoExposure> autoExposure_;
    bool autoExposureInitialized_ = false;
    bool manualExposureControlEnabled_ = false;
    // Completions write it on the device's queue, while frames read it and the switches
    // reset it; its own lock, since a completion may outlive the auto exposure it was for.
    mutable std::mutex completionTimeMutex_;
    korvane::platform::MediaTime exposureAndISOCompletionTime_ = korvane::platform::MediaTime::positiveInfinity();
    int exposureControl_ = 0;
    float exposureTargetBias_ = 0;
    int torchMode_ = 0;
    float torchBrightness_ = 0.1f;
    KBSTorchFlickerSettings torchFlickerSettings_ = KBSTorchFlickerSettingsMake();
    bool startTorchOnSessionStart_ = false;
    SuccessHandler startTorchHandler_;
};
