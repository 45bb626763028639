/*
 * Starts, pauses, resumes and stops scanning, and applies new settings. The public calls queue
 * their work on queue() with a weak reference, and the internal methods do it there. A start has
 * two stages: internalStartScanning() asks for the recognition context, and once contextAcquired()
 * reports it, startWithAcquiredContext() sets up the camera and runs the waiting completions.
 * Stopping closes the camera, gives the context back and drops the device. The flags startWanted_
 * and ownsContext_ tie the stages together, so a stop or a lost context in between cancels the
 * start.
 */
#include "BarcodeScanner/KBSBarcodePicker.h"

#include "BarcodeScanner/KBSOverlayController.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVCameraConfigurationLock.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "platform/MainQueue.h"

void KBSBarcodePicker::startScanningInPausedState(bool paused, Completion completion) {
    queue()->async([weak = weakSelf(), paused, completion = std::move(completion)] {
        if (const auto picker = weak.lock())
            picker->internalStartScanning(paused, completion);
    });
}

void KBSBarcodePicker::stopScanning(Completion completion) {
    queue()->async([weak = weakSelf(), completion = std::move(completion)] {
        if (const auto picker = weak.lock())
            picker->internalStopScanningAndCloseCamera(false);
        // Runs even when the picker is already gone, unlike the completions of the other calls.
        // The context is released asynchronously, so it may still be in use at this point.
        if (completion)
            completion();
    });
}

void KBSBarcodePicker::pauseScanning(Completion completion) {
    queue()->async([weak = weakSelf(), completion = std::move(completion)] {
        if (const auto picker = weak.lock())
            picker->internalPauseScanning(completion);
    });
}

void KBSBarcodePicker::resumeScanning(Completion completion) {
    queue()->async([weak = weakSelf(), completion = std::move(completion)] {
        if (const auto picker = weak.lock())
            picker->internalResumeScanning(completion);
    });
}

bool KBSBarcodePicker::isScanning() const {
    // isScanning_ changes as soon as a pause or resume runs, while the context follows
    // asynchronously, so the result is true only once both agree and a camera is present.
    return captureDevice() && context_->scanSession()->isScanning() && isScanning_;
}

void KBSBarcodePicker::reset() {
    context_->endFrameSequenceAsync();
    context_->clearSessionAsync();
    context_->startFrameSequenceAsync();
    // Capturing this is enough here because the call waits for the main thread to finish.
    korvane::platform::runOnMainThreadAndWait([this] {
        if (const auto overlay = currentOverlay())
            overlay->removeHighlightedBarcodes();
    });
}

void KBSBarcodePicker::applyScanSettings(const KBSScanSettings& settings, Completion completion) {
    // The copy shields the queued work from later changes to the caller's object. It is moved into
    // the queue's lambda only after the main-thread block, which still reads it, has finished.
    std::shared_ptr<KBSScanSettings> copy = settings.copy();
    korvane::platform::runOnMainThreadAndWait([&] {
        const auto overlay = overlayController();
        overlay->setViewfinderCenter(KBSPointToPlatformPoint(copy->scanningHotSpot()));
        overlay->setPolytraceEnabled(settings.isPolytraceEnabled());
    });
    queue()->async([weak = weakSelf(), copy = std::move(copy), completion = std::move(completion)] {
        if (const auto picker = weak.lock())
            picker->internalApplyScanSettings(copy, completion);
    });
}

void KBSBarcodePicker::internalStartScanning(bool paused, Completion completion) {
    shouldStartInPausedState_ = paused;
    startWanted_ = true;
    // Completions are collected until the camera starts, so two starts made before that are both
    // answered, while the paused flag of the later one applies.
    if (completion)
        startScanningHandlers_.push_back(std::move(completion));
    contextToken_ = context_->acquireAsync(self());
}

void KBSBarcodePicker::contextAcquired() {
    // Recorded at once, while the camera work goes to queue(); if contextLost() comes in between,
    // startWithAcquiredContext() sees the flag cleared and gives up.
    ownsContext_ = true;
    queue()->async([weak = weakSelf()] {
        if (const auto picker = weak.lock())
            picker->startWithAcquiredContext();
    });
}

void KBSBarcodePicker::startWithAcquiredContext() {
    // A stop (or another picker's start) since this start was asked for wins.
    if (!startWanted_ || !ownsContext_)
        return;
    const auto device = getOrCreateCaptureDevice();
    // Without a camera the start's completions stay pending.
    if (!device)
        return;
    acquireCaptureDevice();
    overlayController()->resetUI();
    context_->startFrameSequenceAsync();
    context_->clearSessionAsync();
    if (shouldStartInPausedState_)
        internalPauseScanning(nullptr);
    else
        internalResumeScanning(nullptr);
    device->startRunning();
    checkCameraAuthorization();
    // Falls back to continuous exposure without a point when the device does not take the hot
    // spot.
    if (!device->continuousExposureAtPoint(KBSPointToPlatformPoint(scanningHotSpot())))
        device->continuousExposure();
    // The exchange empties the member before any handler runs, so a handler that leads to another
    // start adds to a fresh list and does not disturb this loop.
    for (const Completion& handler : std::exchange(startScanningHandlers_, {}))
        handler();
}

void KBSBarcodePicker::contextLost() {
    ownsContext_ = false;
    removeObservers();
    // The camera keeps running for the picker that took the context over.
    setCaptureDevice(nullptr);
}

void KBSBarcodePicker::internalStopScanningAndCloseCamera(bool releaseSynchronously) {
    // Cleared before the device check, so a start still waiting for the context is cancelled
    // although no camera exists yet.
    startWanted_ = false;
    removeObservers();
    const auto device = captureDevice();
    // Without a camera this picker holds nothing to stop, nor (since it lost it) the context.
    if (!device)
        return;
    isScanning_ = false;
    const auto overlay = overlayController();
    overlay->viewFinder()->setActive(false);
    // The camera is closed before the context is released, because closeCamera() still queues a
    // pause and the end of the frame sequence on that context.
    closeCamera(*context_, *device);
    if (releaseSynchronously)
        context_->releaseSync(self(), contextToken_);
    else
        context_->releaseAsync(self(), contextToken_);
    if (const auto tracking = overlay->trackingViewController())
        tracking->reset();
    setCaptureDevice(nullptr);
}

void KBSBarcodePicker::closeCamera(KVThreadedRecognitionContext& context, KVCaptureDevice& device) {
    {
        // The zoom goes back to 1.0 only if the configuration lock was obtained. The block ends
        // the lock before the camera is stopped.
        KVCameraConfigurationLock lock(device.captureDevice());
        if (lock)
            lock.device()->setVideoZoomFactor(1.0);
    }
    context.pauseScanningAsync();
    device.stopRunning();
    context.endFrameSequenceAsync();
}

void KBSBarcodePicker::internalPauseScanning(Completion completion) {
    isScanning_ = false;
    const auto overlay = overlayController();
    overlay->viewFinder()->setActive(false);
    context_->pauseScanningAsync(std::move(completion));
    // A pause leaves the camera running and only changes its frame rate. Without a camera the rest
    // of the pause still applies.
    if (const auto device = captureDevice())
        device->setTargetFrameRate(scanSettings()->cameraSettings.inactiveTargetFrameRate);
    if (const auto tracking = overlay->trackingViewController())
        tracking->reset();
}

void KBSBarcodePicker::internalResumeScanning(Completion completion) {
    const auto overlay = overlayController();
    overlay->viewFinder()->setHidden(false);
    isScanning_ = true;
    if (const auto device = captureDevice()) {
        device->resumeScanning();
        device->setTargetFrameRate(scanSettings()->cameraSettings.activeTargetFrameRate);
    }
    overlay->viewFinder()->setActive(true);
    // This also asks the camera for the next frame.
    context_->resumeScanningAsync(std::move(completion));
}

void KBSBarcodePicker::internalApplyScanSettings(const std::shared_ptr<KBSScanSettings>& settings,
                                                 Completion completion) {
    // The camera changes before the engine hears of the settings.
    changeToCameraFacing(settings->cameraFacingPreference);
    if (const auto device = captureDevice())
        device->acquireAsyncWithSettings(*settings);
    // The two hint methods below read scanSettings(), so the new settings must be in place first;
    // otherwise the hints would be written into the old ones.
    setScanSettings(settings);
    // Both write into these settings' engine form, which the context clones next.
    setCodeDirectionHintFromOrientation();
    // Nothing is sent to the context separately, since applySettingsAsync() hands over the areas
    // together with the other settings.
    setActiveScanningAreaAndHints(false);
    context_->applySettingsAsync(*settings, std::move(completion));
}
