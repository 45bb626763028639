/*
 * Makes, watches, swaps and controls the picker's camera. getOrCreateCaptureDevice makes the
 * device for the preferred facing and queues its observers; acquireCaptureDevice then connects it
 * to the recognition context and the view, and runs the work that was waiting for a camera.
 * Controls take their own reference to the current device and do nothing, report failure or
 * remember the request when there is none. Changes of torch, zoom and facing go out through
 * informChangeOfProperty, and work on views is queued to the main thread where a call may come
 * from elsewhere.
 */
#include "BarcodeScanner/KBSBarcodePicker.h"

#include "BarcodeScanner/KBSOverlayController.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVCameraConfigurationLock.h"
#include "BarcodeScanner/KVCameraObservations.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "platform/CaptureDiscovery.h"
#include "platform/GestureRecognizer.h"
#include "platform/MainQueue.h"
#include "platform/PreviewLayer.h"

#include <algorithm>
#include <utility>

using korvane::platform::CaptureDiscovery;
using korvane::platform::PreviewLayer;

namespace {

constexpr const char* kRelativeZoomPropertyName = "relativeZoom";
constexpr const char* kSwitchCameraPropertyName = "switchCamera";

} // namespace

// Reuses the current camera while its facing matches the settings, so repeated calls are cheap. On
// a device without camera support it returns whatever is current, which may be null, so callers
// have to check.
std::shared_ptr<KVCaptureDevice> KBSBarcodePicker::getOrCreateCaptureDevice() {
    const auto settings = scanSettings();
    const auto current = captureDevice();
    if (current && current->cameraFacingDirection() == settings->cameraFacingPreference)
        return current;
    if (!doesDeviceSupportBarcodeScanning())
        return current;
    // The camera gets a weak reference because the picker owns it; a strong one would keep both
    // alive for good.
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*settings, weakSelf());
    const auto observations = std::make_shared<KVCameraObservations>();
    std::shared_ptr<KVCameraObservations> replaced;
    {
        // The camera and its observations change together under one lock. The old observations are
        // only taken out here, and are removed after the lock is released.
        std::lock_guard lock(mutex_);
        captureDevice_ = device;
        replaced = std::exchange(cameraObservations_, observations);
    }
    // The camera given up stays unwatched, even when its registration is still queued.
    if (replaced)
        replaced->remove();
    queue()->async([weak = weakSelf(), observations] {
        if (const auto picker = weak.lock())
            picker->observeCamera(observations);
    });

    // Used unchecked below, so an overlay must be attached before a camera is made.
    const auto overlay = currentOverlay();
    if (device->hasTorch() && device->hasFlash()) {
        // With a torch the overlay decides whether its button shows; without one the button is
        // hidden regardless.
        overlay->torchButton()->setHidden(overlay->desiredTorchHiddenState());
        overlay->torchButton()->setTorchMode(KVTorchButton::kTorchOff);
        informChangeOfProperty(KBSTorchOnPropertyName, KVTorchButton::kTorchOff);
    } else {
        overlay->torchButton()->setHidden(true);
        informChangeOfProperty(KBSTorchOnPropertyName, KVTorchButton::kNoTorch);
    }
    return device;
}

// Runs later on the picker queue and watches the camera that is current by then. The handlers hold
// the picker weakly, since the picker owns the observations that hold them.
void KBSBarcodePicker::observeCamera(const std::shared_ptr<KVCameraObservations>& observations) {
    const auto device = captureDevice();
    if (!device)
        return;
    KVCameraObservations::Handlers handlers;
    // A camera without a usable torch stays reported as having none.
    if (device->hasTorch() && device->hasFlash()) {
        handlers.torchActive = [weak = weakSelf()](bool active) {
            if (const auto picker = weak.lock())
                picker->informChangeOfProperty(KBSTorchOnPropertyName,
                                               active ? KVTorchButton::kTorchOn : KVTorchButton::kTorchOff);
        };
    }
    // Reports zoom as a share of the range above 1. With a maximum of 5, factor 3 gives (3 - 1) /
    // (5 - 1) = 0.5, factor 1 gives 0 and factor 5 gives 1.
    handlers.zoomFactor = [weak = weakSelf(), camera = std::weak_ptr(device)](double factor) {
        const auto picker = weak.lock();
        const auto device = camera.lock();
        if (!picker || !device)
            return;
        // Without zoom (a maximum of 1) this is not a number, which is not reported.
        const float zoomed = static_cast<float>(factor) - 1.0f;
        picker->informChangeOfProperty(kRelativeZoomPropertyName, zoomed / (device->maxZoomFactor() - 1));
    };
    handlers.running = [weak = weakSelf()](bool running) {
        // Reported on the camera queue; the button belongs to the main thread.
        korvane::platform::mainQueue()->async([weak, running] {
            if (const auto picker = weak.lock())
                picker->overlayController()->torchButton()->setEnabled(running);
        });
    };
    observations->observe(device->captureDevice(), device->captureSession(), handlers);
}

// Moving the pointer out leaves the member null, so a second call does nothing. This lets both a
// camera change and the destructor call it.
void KBSBarcodePicker::removeObservers() {
    std::shared_ptr<KVCameraObservations> observations;
    {
        std::lock_guard lock(mutex_);
        observations = std::move(cameraObservations_);
    }
    if (observations)
        observations->remove();
}

// Needs a current camera, which it does not check, and the main thread, since it changes the
// view's layers. It does not start the camera: restartCamera calls startRunning afterwards.
void KBSBarcodePicker::acquireCaptureDevice() {
    const auto device = captureDevice();
    const int focusMode = device->primaryFocusMode();
    context_->setCameraFocusModeAsync(focusMode == 1 || focusMode == 2 ? KV_CAMERA_FOCUS_MODE_AUTO
                                                                        : KV_CAMERA_FOCUS_MODE_FIXED);
    context_->setSampleBufferSourceAsync(device);
    removeExistingPreviewLayers();
    const auto layer = device->previewLayer();
    // Zero is the field's starting value. Any other orientation is applied again because the
    // preview layer comes from the device and a new camera brings its own.
    if (videoOrientation_ != 0)
        setCameraPreviewOrientation(videoOrientation_);
    reportCaptureDeviceFacingDirection();
    device->acquireAsyncWithSettings(*scanSettings());
    setPreviewLayer(layer);
    // The flip is a transform on the layer, so it too must be repeated for a new camera.
    internalSetMirrorPreview(mirrorPreview_);
    // Exposure follows the scanning hot spot if the camera accepts a point, and falls back to
    // continuous exposure without one.
    if (!device->continuousExposureAtPoint(KBSPointToPlatformPoint(scanningHotSpot())))
        device->continuousExposure();
    // The list is emptied before the blocks run, so each runs once and one added meanwhile waits
    // for the next set-up. Coming after the scan settings are handed over, camera settings queued
    // by applyCameraSettings are passed on later than those.
    for (const Completion& block : std::exchange(blocksToRunOnCameraStart_, {}))
        block();
    // A torch request made while there was no camera is carried out now.
    if (startTorchOnStart_)
        internalStartTorch();
}

void KBSBarcodePicker::setPreviewLayer(const std::shared_ptr<PreviewLayer>& layer) {
    if (!layer)
        return;
    layer->setFrame(view()->bounds());
    // Fills the whole view and crops what does not fit, so the edges of the camera image can lie
    // outside the visible preview.
    layer->setVideoGravity(korvane::platform::VideoGravity::resizeAspectFill);
    // Below the overlay.
    view()->layer()->insertSublayer(layer, 0);
}

// Stops at the first preview found. One is enough because acquireCaptureDevice clears the old
// preview before it inserts the next.
void KBSBarcodePicker::removeExistingPreviewLayers() {
    for (const auto& layer : view()->layer()->sublayers()) {
        if (std::dynamic_pointer_cast<PreviewLayer>(layer)) {
            layer->removeFromSuperlayer();
            return;
        }
    }
}

void KBSBarcodePicker::reportCaptureDeviceFacingDirection() {
    const int facing = captureDevice()->cameraFacingDirection();
    const KvCameraFacingDirection direction = facing == 1   ? KV_CAMERA_FACING_DIRECTION_FRONT
                                              : facing == 0 ? KV_CAMERA_FACING_DIRECTION_BACK
                                                            : KV_CAMERA_FACING_DIRECTION_UNKNOWN;
    context_->reportCameraFacingDirectionAsync(direction);
    queue()->async([weak = weakSelf(), facing] {
        if (const auto picker = weak.lock())
            picker->overlayController()->cameraSwitchButton()->setCameraFacingDirection(facing);
    });
}

void KBSBarcodePicker::captureDeviceFailedWithRuntimeError() {
    restartCamera();
}

// Can be called from any queue, as the work moves to the picker queue. If the facing still
// matches, getOrCreateCaptureDevice returns the same camera, which is then connected and started
// again.
void KBSBarcodePicker::restartCamera() {
    queue()->async([weak = weakSelf()] {
        const auto picker = weak.lock();
        if (!picker)
            return;
        const auto device = picker->getOrCreateCaptureDevice();
        if (!device)
            return;
        picker->acquireCaptureDevice();
        device->startRunning();
        // The middle of the picture, in coordinates that run from 0 to 1.
        device->exposureAtPoint({0.5, 0.5});
        const auto overlay = picker->overlayController();
        picker->view()->bringSubviewToFront(overlay->view());
        overlay->resetUI();
    });
}

// Shows or hides the overlay's camera access text. If the user has not decided yet, it asks, and
// the text follows the answer.
void KBSBarcodePicker::checkCameraAuthorization() {
    const auto overlay = overlayController();
    switch (CaptureDiscovery::authorizationStatus()) {
    case CaptureDiscovery::Authorization::authorized:
        overlay->showCameraAuthInfo(false);
        return;
    case CaptureDiscovery::Authorization::restricted:
    case CaptureDiscovery::Authorization::denied:
        overlay->showCameraAuthInfo(true);
        return;
    case CaptureDiscovery::Authorization::notDetermined:
        // The answer comes on a platform queue; the text belongs to the main thread.
        CaptureDiscovery::requestAccess([weak = std::weak_ptr(overlay)](bool granted) {
            // The overlay is held weakly because the user may answer long after it has been
            // released.
            korvane::platform::mainQueue()->async([weak, granted] {
                if (const auto overlay = weak.lock())
                    overlay->showCameraAuthInfo(!granted);
            });
        });
        return;
    }
}

bool KBSBarcodePicker::supportsCameraFacing(int facing) const {
    if (facing == 0)
        return KVSystemUtils::hasBackCamera();
    return facing == 1 && KVSystemUtils::hasFrontCamera();
}

// Returns true without restarting if the facing is already in use. No camera counts as facing 0,
// so asking for 0 then also returns true and starts nothing.
bool KBSBarcodePicker::changeToCameraFacing(int facing) {
    const auto device = captureDevice();
    if ((device ? device->cameraFacingDirection() : 0) == facing)
        return true;
    if (!supportsCameraFacing(facing))
        return false;
    // The old camera is stopped and its observers are dropped before the reference goes, so it
    // neither keeps running nor reports changes as if it were the new one.
    if (device)
        device->stopRunning();
    removeObservers();
    setCaptureDevice(nullptr);
    // Writes into the picker's own settings, where getOrCreateCaptureDevice looks up the facing.
    // Changing from 0 to 1, it finds no current camera and a preference of 1, and makes the front
    // camera.
    scanSettings()->cameraFacingPreference = facing;
    // The set-up after the acquisition makes the camera of the new facing.
    internalStartScanning(false, nullptr);
    view()->bringSubviewToFront(overlayController()->view());
    informChangeOfProperty(kSwitchCameraPropertyName, facing);
    return true;
}

bool KBSBarcodePicker::switchCameraFacing() {
    return changeToCameraFacing(cameraFacingDirection() == 0 ? 1 : 0);
}

int KBSBarcodePicker::cameraFacingDirection() const {
    const auto device = captureDevice();
    return device ? device->cameraFacingDirection() : 0;
}

void KBSBarcodePicker::switchTorchOn(bool on) {
    if (on)
        internalStartTorch();
    else
        internalStopTorch();
}

// Without a camera the request is kept in startTorchOnStart_ and acquireCaptureDevice repeats it.
// The property is reported only once the camera confirms success.
void KBSBarcodePicker::internalStartTorch() {
    const auto device = captureDevice();
    if (!device) {
        startTorchOnStart_ = true;
        return;
    }
    startTorchOnStart_ = false;
    device->startTorch([weak = weakSelf()](bool success) {
        if (const auto picker = weak.lock(); picker && success)
            picker->informChangeOfProperty(KBSTorchOnPropertyName, KVTorchButton::kTorchOn);
    });
}

void KBSBarcodePicker::internalStopTorch() {
    // Cancels a switch-on still waiting for a camera, which would otherwise light the torch at the
    // next set-up.
    startTorchOnStart_ = false;
    const auto device = captureDevice();
    if (!device)
        return;
    device->stopTorch([weak = weakSelf()](bool success) {
        if (const auto picker = weak.lock(); picker && success)
            picker->informChangeOfProperty(KBSTorchOnPropertyName, KVTorchButton::kTorchOff);
    });
}

bool KBSBarcodePicker::setRelativeZoom(float zoom) {
    const auto device = captureDevice();
    return device && device->setRelativeZoom(zoom);
}

// The recognizer's existence is the on/off state, so enabling or disabling twice has no further
// effect. It is attached to the overlay's view because that view lies on top of the preview.
void KBSBarcodePicker::setPinchToZoomEnabled(bool enabled) {
    const auto overlayView = overlayController()->view();
    if (enabled && !zoomGestureRecognizer_) {
        zoomGestureRecognizer_ = std::make_shared<korvane::platform::PinchGestureRecognizer>(
            [weak = weakSelf()](korvane::platform::PinchGestureRecognizer& recognizer) {
                if (const auto picker = weak.lock())
                    picker->pinchToZoom(recognizer);
            });
        overlayView->addGestureRecognizer(zoomGestureRecognizer_);
    } else if (!enabled && zoomGestureRecognizer_) {
        overlayView->removeGestureRecognizer(zoomGestureRecognizer_);
        zoomGestureRecognizer_.reset();
    }
}

void KBSBarcodePicker::pinchToZoom(korvane::platform::PinchGestureRecognizer& recognizer) {
    if (const auto device = captureDevice()) {
        // The platform requires a configuration lock before the zoom factor may be set. If the
        // lock is not obtained, this step of the gesture is dropped.
        KVCameraConfigurationLock lock(device->captureDevice());
        if (lock) {
            // The scale multiplies the current factor, and the result is kept between 1 and the
            // camera's maximum. At factor 2, a scale of 1.5 asks for 3, which a maximum of 2.5
            // cuts to 2.5; a scale of 0.4 asks for 0.8 and gives 1.
            const double zoom = lock.device()->videoZoomFactor().get() * recognizer.scale();
            lock.device()->setVideoZoomFactor(std::max(std::min(zoom, device->maxZoomFactor()), 1.0));
        }
    }
    // Each step of the gesture applies only its own increment.
    recognizer.setScale(1.0);
}

// True means that a camera was there to receive the call, whereas setExposure, setISO and
// setLensPosition return the camera's own answer.
bool KBSBarcodePicker::setManualExposureControlEnabled(bool enabled) {
    const auto device = captureDevice();
    if (!device)
        return false;
    device->setManualExposureControlEnabled(enabled);
    return true;
}

bool KBSBarcodePicker::setExposure(float seconds) {
    const auto device = captureDevice();
    return device && device->setExposure(seconds);
}

bool KBSBarcodePicker::setISO(float iso) {
    const auto device = captureDevice();
    return device && device->setISO(iso);
}

bool KBSBarcodePicker::setLensPosition(float position) {
    const auto device = captureDevice();
    return device && device->setLensPosition(position);
}

std::optional<korvane::platform::CaptureFormat> KBSBarcodePicker::activeVideoFormat() const {
    const auto device = captureDevice();
    return device ? device->activeVideoFormat() : std::nullopt;
}

// mirrorPreview() keeps returning the old value until the queued block has run.
void KBSBarcodePicker::setMirrorPreview(bool mirror) {
    queue()->async([weak = weakSelf(), mirror] {
        if (const auto picker = weak.lock())
            picker->internalSetMirrorPreview(mirror);
    });
}

// The choice is stored even without a camera, and acquireCaptureDevice applies it to the next one.
void KBSBarcodePicker::internalSetMirrorPreview(bool mirror) {
    mirrorPreview_ = mirror;
    if (const auto device = captureDevice())
        if (const auto layer = device->previewLayer())
            layer->setTransform(korvane::platform::AffineTransform::scale(1, mirror ? -1 : 1));
}

// The camera's state is checked on the picker queue, not at the time of the call. The waiting list
// has no lock, so it must be used on that queue only. If the picker is gone by then, the block is
// dropped.
void KBSBarcodePicker::runBlockWhenCameraIsRunning(Completion block) {
    if (!block)
        return;
    queue()->async([weak = weakSelf(), block = std::move(block)] {
        const auto picker = weak.lock();
        if (!picker)
            return;
        const auto device = picker->captureDevice();
        if (device && device->isRunning())
            block();
        else
            picker->blocksToRunOnCameraStart_.push_back(block);
    });
}

// Settings are captured by value because the caller's object may be gone when the block runs. The
// camera is looked up at that point too, so a switch in between sends them to the new one; with no
// picker or camera left, the completion is not called.
void KBSBarcodePicker::applyCameraSettings(const KBSCameraSettings& settings, Completion completion) {
    runBlockWhenCameraIsRunning([weak = weakSelf(), settings, completion = std::move(completion)] {
        if (const auto picker = weak.lock())
            if (const auto device = picker->captureDevice())
                device->applyCameraSettings(settings, completion);
    });
}
