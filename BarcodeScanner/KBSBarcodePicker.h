#pragma once

#include "BarcodeScanner/KBSGeometry.h"
#include "BarcodeScanner/KBSPropertyObserver.h"
#include "BarcodeScanner/KBSScanAreaSettings.h"
#include "BarcodeScanner/KVCaptureDeviceDelegate.h"
#include "BarcodeScanner/KVOverlayPicker.h"
#include "BarcodeScanner/KVRecognitionContextOwner.h"
#include "korvane/kv_barcode_scanner_settings.h"
#include "platform/CaptureFormat.h"
#include "platform/DispatchQueue.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformError.h"
#include "platform/TryLock.h"
#include "platform/ViewController.h"
#include "platform/WeakSet.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class KBSBarcodePicker;
class KBSOverlayController;
class KBSParser;
class KBSScanSession;
class KBSScanSettings;
class KVCameraObservations;
class KVCaptureDevice;
class KVThreadedRecognitionContext;
struct KBSCameraSettings;

namespace korvane::platform {
class PinchGestureRecognizer;
class PreviewLayer;
} // namespace korvane::platform

// The front end's version.
extern const char* const KorvaneBarcodeScannerVersionString;

// Hears of each frame with newly recognized codes, on the recognition queue. It may
// reject codes, or pause or stop scanning, through the session.
class KBSScanDelegate {
public:
    virtual ~KBSScanDelegate() = default;
    virtual void barcodePickerDidScan(KBSBarcodePicker& picker, KBSScanSession& session) = 0;
};

// Hears of every successfully processed frame, with or without codes, on the
// recognition queue, while the frame's pixels are locked.
class KBSProcessFrameDelegate {
public:
    virtual ~KBSProcessFrameDelegate() = default;
    virtual void barcodePickerDidProcessFrame(KBSBarcodePicker& picker, const korvane::platform::SampleBuffer& frame,
                                              KBSScanSession& session) = 0;
};

// The view controller that scans: the camera preview with an overlay over it, the
// camera, and the process-wide recognition context, which one picker owns at a time.
// Public operations that change the scanning state queue their work on the picker queue
// (the main queue) and return at once. Results reach the delegates on the recognition
// queue. Views and the preview belong to the main thread.
class KBSBarcodePicker : public korvane::platform::ViewController,
                         public KVCaptureDeviceDelegate,
                         public KVRecognitionContextOwner,
                         public KVOverlayPicker {
public:
    using Completion = std::function<void()>;

    // All four interface orientations.
    static constexpr unsigned kAllInterfaceOrientations = 30;

    static bool doesDeviceSupportBarcodeScanning();
    // A picker on a copy of the settings (the default settings without any), its view
    // loaded and its overlay attached, its camera made but not running. Main thread.
    static std::shared_ptr<KBSBarcodePicker> create(const std::shared_ptr<KBSScanSettings>& settings = nullptr);
    // Stops the camera and ends the frame sequence if this picker still had them.
    ~KBSBarcodePicker() override;

    // The view controller's life.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void willRotateToInterfaceOrientation(korvane::platform::InterfaceOrientation orientation,
                                          double duration) override;
    void didMoveToParentViewController(const std::shared_ptr<korvane::platform::ViewController>& parent) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return allowedInterfaceOrientations_; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;

    // The overlay: made and attached on first read; a new one is attached on the picker
    // queue (null only detaches the current one).
    std::shared_ptr<KBSOverlayController> overlayController();
    void setOverlayController(std::shared_ptr<KBSOverlayController> controller);

    // Delegates and properties.
    std::shared_ptr<KBSScanDelegate> scanDelegate() const;
    void setScanDelegate(std::weak_ptr<KBSScanDelegate> delegate);
    std::shared_ptr<KBSProcessFrameDelegate> processFrameDelegate() const;
    void setProcessFrameDelegate(std::weak_ptr<KBSProcessFrameDelegate> delegate);
    unsigned allowedInterfaceOrientations() const { return allowedInterfaceOrientations_; }
    void setAllowedInterfaceOrientations(unsigned mask) { allowedInterfaceOrientations_ = mask; }
    bool autoFocusOnTapEnabled() const { return autoFocusOnTapEnabled_; }
    void setAutoFocusOnTapEnabled(bool enabled) { autoFocusOnTapEnabled_ = enabled; }
    // Stored and returned only.
    int workingRange() const { return workingRange_; }
    void setWorkingRange(int range) { workingRange_ = range; }
    // The picker's own settings; changed through applyScanSettings.
    std::shared_ptr<KBSScanSettings> scanSettings() const;
    std::shared_ptr<KVCaptureDevice> captureDevice() const;
    const std::shared_ptr<korvane::platform::PinchGestureRecognizer>& zoomGestureRecognizer() const {
        return zoomGestureRecognizer_;
    }
    // The pixel size of the last processed camera frame; zero before the first.
    KBSSize previewResolution() const;
    // The picker queue: the main queue.
    std::shared_ptr<korvane::platform::DispatchQueue> queue() const;
    const std::shared_ptr<KVThreadedRecognitionContext>& context() const { return context_; }

    // Scanning. Start and stop completions run on the picker queue (a start's once the
    // camera runs), pause, resume and settings completions on the recognition queue.
    void startScanning() { startScanningInPausedState(false); }
    void startScanningInPausedState(bool paused, Completion completion = nullptr);
    void stopScanning(Completion completion = nullptr);
    void pauseScanning(Completion completion = nullptr);
    void resumeScanning(Completion completion = nullptr);
    // This picker has a camera and the context, and the session scans.
    bool isScanning() const override;
    // Clears the session's codes, restarts the frame sequence and removes the highlights.
    void reset();
    void applyScanSettings(const KBSScanSettings& settings, Completion completion = nullptr);

    // The camera. Forwarding controls return false (or nothing) without a camera.
    bool supportsCameraFacing(int facing) const;
    // Restarts scanning, unpaused, on the camera of that facing.
    bool changeToCameraFacing(int facing);
    bool switchCameraFacing() override;
    int cameraFacingDirection() const;
    // Without a camera the torch comes on with the next one.
    void switchTorchOn(bool on) override;
    bool setRelativeZoom(float zoom);
    bool pinchToZoomEnabled() const { return zoomGestureRecognizer_ != nullptr; }
    void setPinchToZoomEnabled(bool enabled);
    bool setManualExposureControlEnabled(bool enabled);
    bool setExposure(float seconds);
    bool setISO(float iso);
    bool setLensPosition(float position);
    std::optional<korvane::platform::CaptureFormat> activeVideoFormat() const;
    // A mirrored preview is flipped vertically.
    void setMirrorPreview(bool mirror);
    bool mirrorPreview() const { return mirrorPreview_; }
    // On the picker queue: at once while the camera runs, else when a camera is next set up.
    void runBlockWhenCameraIsRunning(Completion block);
    void applyCameraSettings(const KBSCameraSettings& settings, Completion completion = nullptr);

    // Frames, results and property observers.
    void addPropertyObserver(const std::shared_ptr<KBSPropertyObserver>& observer);
    void removePropertyObserver(const KBSPropertyObserver* observer);
    // A tap at a point of the view; the camera focuses there with the next processed frame.
    void userRequestsFocusAtPoint(korvane::platform::Point point) override;
    void emptyCaches();
    // Nothing, with the reason, when no parser can be made for the format.
    std::unique_ptr<KBSParser> parserForFormat(uint64_t dataFormat, korvane::platform::PlatformError* error);

    // Orientation, scan areas and coordinates.
    void setCameraPreviewOrientation(int orientation);
    int cameraPreviewOrientation() const;
    // Relative view coordinates.
    KBSPoint scanningHotSpot() const;
    // From pixels of the last processed frame to points of the view.
    korvane::platform::Point convertPointToPickerCoordinates(korvane::platform::Point point) override;
    korvane::platform::AffineTransform relativeViewToImageTransform(int orientation) const;
    KvCodeDirection codeDirectionFromOrientation(int orientation) const;
    bool shouldUseVerticalPrimaryCodeDirection(bool landscape) const;
    // 0 portrait, 1 landscape; the null rectangle otherwise.
    KBSRect activeScanningAreaForOrientation(int orientation) const;
    static KBSScanAreaSettings transformScanAreaSettings(const KBSScanAreaSettings& areas,
                                                         const korvane::platform::AffineTransform& transform);
    // The areas of the current orientation in relative image coordinates.
    KBSScanAreaSettings transformedScanAreaSettings();
    // Areas, constraints and exposure metering for the current orientation, into the
    // picker's settings and, when asked, the context's.
    void setActiveScanningAreaAndHints(bool sendToContext);
    void setCodeDirectionHintFromOrientation();

    // From the camera (camera queue, failures on the queue that found them).
    void captureDeviceFailedDuringStartup() override {}
    void captureDeviceFailedWithRuntimeError() override;
    void captureOutputDidOutputSampleBuffer(korvane::platform::VideoDataOutput& output,
                                            const korvane::platform::SampleBuffer& sampleBuffer,
                                            korvane::platform::CaptureConnection& connection) override;
    void didStartAutoFocus() override {}
    void didFinishAutoFocus() override {}

    // From the recognition context (recognition queue).
    void contextAcquired() override;
    void contextLost() override;
    void handleSessionResults(KBSScanSession& session, const korvane::platform::SampleBuffer& buffer) override;
    void recognitionDidFail(const std::string& message) override;
    void recoveredFromError() override;

private:
    explicit KBSBarcodePicker(std::shared_ptr<KBSScanSettings> settings);
    void initialize(bool polytraceEnabled);
    std::shared_ptr<KBSBarcodePicker> self();
    std::weak_ptr<KBSBarcodePicker> weakSelf();
    // The overlay as it is now, from any thread; none before the first is attached.
    std::shared_ptr<KBSOverlayController> currentOverlay() const;
    void setCaptureDevice(std::shared_ptr<KVCaptureDevice> device);
    void setScanSettings(std::shared_ptr<KBSScanSettings> settings);

    // Creation and application events.
    void initialSetup();
    void setInternalOverlayController(const std::shared_ptr<KBSOverlayController>& controller);
    void appWillResignActive();
    void appDidBecomeActive();
    void appWillTerminate();
    void appDidEnterBackground();

    // Lifecycle.
    void internalStartScanning(bool paused, Completion completion);
    void startWithAcquiredContext();
    void internalStopScanningAndCloseCamera(bool releaseSynchronously);
    // The camera's share of a stop, also run when the picker goes away.
    static void closeCamera(KVThreadedRecognitionContext& context, KVCaptureDevice& device);
    void internalPauseScanning(Completion completion);
    void internalResumeScanning(Completion completion);
    void internalApplyScanSettings(const std::shared_ptr<KBSScanSettings>& settings, Completion completion);

    // Camera and preview.
    std::shared_ptr<KVCaptureDevice> getOrCreateCaptureDevice();
    void observeCamera(const std::shared_ptr<KVCameraObservations>& observations);
    void acquireCaptureDevice();
    void setPreviewLayer(const std::shared_ptr<korvane::platform::PreviewLayer>& layer);
    void removeExistingPreviewLayers();
    void restartCamera();
    void removeObservers();
    void reportCaptureDeviceFacingDirection();
    void checkCameraAuthorization();
    void internalStartTorch();
    void internalStopTorch();
    void pinchToZoom(korvane::platform::PinchGestureRecognizer& recognizer);
    void internalSetMirrorPreview(bool mirror);

    // Frames and results.
    void handleProcessedBuffer(const korvane::platform::SampleBuffer& buffer);
    void updateScanState(KBSScanSession& session);
    void didRecognizeCodesInSession(KBSScanSession& session);
    // Pause and stop asked for through the session, each honoured once.
    void honourSessionRequests(KBSScanSession& session);
    void informChangeOfProperty(const std::string& name, double value);

    const std::shared_ptr<KVThreadedRecognitionContext> context_;
    std::atomic<bool> isScanning_{false};
    // The point of interest of a pending tap.
    std::optional<korvane::platform::Point> userTappedFocusPoint_;
    korvane::platform::TryLock focusPointLock_;
    bool shouldStartInPausedState_ = false;
    // Cleared by a stop, so that the camera set-up of a start still queued does not run.
    bool startWanted_ = false;
    std::atomic<bool> ownsContext_{false};
    uint32_t contextToken_ = 0;
    int videoOrientation_ = 0;
    bool mirrorPreview_ = false;
    std::vector<Completion> startScanningHandlers_;
    bool startTorchOnStart_ = false;
    std::vector<Completion> blocksToRunOnCameraStart_;
    std::atomic<bool> autoFocusOnTapEnabled_{true};
    unsigned allowedInterfaceOrientations_ = kAllInterfaceOrientations;
    int workingRange_ = 0;
    std::shared_ptr<korvane::platform::PinchGestureRecognizer> zoomGestureRecognizer_;
    korvane::platform::WeakSet<KBSPropertyObserver> propertyChangedListeners_;
    std::vector<korvane::platform::NotificationCenter::ObserverId> applicationObservers_;

    // Shared with the camera and recognition queues.
    mutable std::mutex mutex_;
    std::shared_ptr<KBSOverlayController> overlayController_;
    std::weak_ptr<KBSScanDelegate> scanDelegate_;
    std::weak_ptr<KBSProcessFrameDelegate> processFrameDelegate_;
    std::shared_ptr<KVCaptureDevice> captureDevice_;
    std::shared_ptr<KVCameraObservations> cameraObservations_;
    std::shared_ptr<KBSScanSettings> scanSettings_;
    KBSSize previewResolution_;
};
