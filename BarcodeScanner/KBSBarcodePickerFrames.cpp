/*
 * Feeds camera frames to the recognition context and turns its results into delegate calls,
 * overlay feedback and scan control. For each set of results, handleSessionResults() first serves
 * the camera, then reports new codes, then acts on stop or pause requests left in the session.
 * Focus taps travel the other way: they are stored as a camera point and picked up with a later
 * processed frame. Errors, property changes and cache requests are passed on to the overlay, the
 * observers and the context.
 */
#include "BarcodeScanner/KBSBarcodePicker.h"

#include "BarcodeScanner/KBSContextFactory.h"
#include "BarcodeScanner/KBSOverlayController.h"
#include "BarcodeScanner/KBSParser.h"
#include "BarcodeScanner/KBSScanSession.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KVEngineInterface.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "platform/MainQueue.h"
#include "platform/PreviewLayer.h"

#include <cmath>

void KBSBarcodePicker::captureOutputDidOutputSampleBuffer(korvane::platform::VideoDataOutput&,
                                                          const korvane::platform::SampleBuffer& sampleBuffer,
                                                          korvane::platform::CaptureConnection&) {
    // Processing is asynchronous, so the work gets its own shared copy of the buffer object
    // instead of this callback's reference.
    context_->processSampleBufferAsync(std::make_shared<korvane::platform::SampleBuffer>(sampleBuffer));
}

void KBSBarcodePicker::handleSessionResults(KBSScanSession& session, const korvane::platform::SampleBuffer& buffer) {
    handleProcessedBuffer(buffer);
    updateScanState(session);
    if (const auto delegate = processFrameDelegate())
        delegate->barcodePickerDidProcessFrame(*this, buffer, session);
    // Requests made by the scan delegate were served in didRecognizeCodesInSession(); this call
    // catches those made by the process-frame delegate and those in frames without new codes.
    honourSessionRequests(session);
    if (scanSettings()->isPolytraceEnabled())
        if (const auto overlay = currentOverlay())
            if (const auto tracking = overlay->trackingViewController())
                tracking->handleSessionResults(session);
}

void KBSBarcodePicker::handleProcessedBuffer(const korvane::platform::SampleBuffer& buffer) {
    if (buffer.pixelBuffer) {
        // This lock ends with the block, so it is not held together with focusPointLock_ below. A
        // frame without a pixel buffer keeps the previous resolution.
        std::lock_guard lock(mutex_);
        previewResolution_ = {static_cast<double>(buffer.pixelBuffer->width()),
                              static_cast<double>(buffer.pixelBuffer->height())};
    }
    // Neither side waits for the other: a busy lock leaves the tap for a later frame.
    korvane::platform::TryLockScope lock(focusPointLock_);
    if (!lock.owns() || !userTappedFocusPoint_)
        return;
    const auto device = captureDevice();
    if (autoFocusOnTapEnabled_ && device)
        device->userTappedFocusPoint(*userTappedFocusPoint_);
    // The tap is used up even when tap focus is off or there is no camera, so an old tap cannot
    // move the focus later.
    userTappedFocusPoint_.reset();
}

void KBSBarcodePicker::updateScanState(KBSScanSession& session) {
    const auto codes = session.newlyRecognizedCodes();
    if (codes.empty())
        return;
    const bool rejection = scanSettings()->codeRejectionEnabled;
    const auto overlay = currentOverlay();
    const auto feedback = [this, &overlay](const std::vector<std::shared_ptr<KBSCode>>& shown) {
        if (!overlay)
            return;
        overlay->beep();
        // The queued lambda copies overlay and shown, because the locals of updateScanState() may
        // be gone by the time it runs.
        queue()->async([overlay, shown] { overlay->didRecognizeCodes(shown); });
    };
    // With rejection on, the delegate sees every new code first and only the ones it
    // kept are signalled.
    if (!rejection)
        feedback(codes);
    didRecognizeCodesInSession(session);
    // Called with rejection off as well, so that the rejection marks are cleared either way. With
    // three new codes of which the delegate rejected one, kept holds two; if it rejected all
    // three, there is no beep.
    const auto kept = session.getNonRejectedCodesAndClearRejectionStatus(codes);
    if (rejection && !kept.empty())
        feedback(kept);
}

void KBSBarcodePicker::didRecognizeCodesInSession(KBSScanSession& session) {
    if (const auto delegate = scanDelegate())
        delegate->barcodePickerDidScan(*this, session);
    honourSessionRequests(session);
}

void KBSBarcodePicker::honourSessionRequests(KBSScanSession& session) {
    // Each flag is cleared as its request is served, so the second call for the same frame does
    // not repeat it. Stopping and pausing only queue work, so the caller does not wait for the
    // camera.
    if (session.stopRequested()) {
        stopScanning();
        session.resetStopFlag();
    }
    if (session.pauseRequested()) {
        session.resetPauseFlag();
        pauseScanning();
    }
}

void KBSBarcodePicker::recognitionDidFail(const std::string& message) {
    if (const auto overlay = currentOverlay())
        overlay->showError(true, message);
}

void KBSBarcodePicker::recoveredFromError() {
    if (const auto overlay = currentOverlay())
        overlay->showError(false, {});
}

void KBSBarcodePicker::userRequestsFocusAtPoint(korvane::platform::Point point) {
    // The preview belongs to the main thread, so the tap becomes a point of the camera
    // picture here rather than on the recognition queue.
    const auto device = captureDevice();
    const auto layer = device ? device->previewLayer() : nullptr;
    if (!layer)
        return;
    // A newer tap replaces one that no frame has used yet. If the lock is busy the tap is not
    // stored, and the main thread does not wait.
    korvane::platform::TryLockScope lock(focusPointLock_);
    if (lock.owns())
        userTappedFocusPoint_ = layer->captureDevicePointOfInterestForPoint(point);
}

void KBSBarcodePicker::addPropertyObserver(const std::shared_ptr<KBSPropertyObserver>& observer) {
    propertyChangedListeners_.add(observer);
}

void KBSBarcodePicker::removePropertyObserver(const KBSPropertyObserver* observer) {
    propertyChangedListeners_.remove(observer);
}

void KBSBarcodePicker::informChangeOfProperty(const std::string& name, double value) {
    if (std::isnan(value))
        return;
    // The members are a copy, so observers are called outside the set's lock.
    for (const auto& observer : propertyChangedListeners_.members())
        observer->barcodePickerPropertyChanged(this, name, value);
}

void KBSBarcodePicker::emptyCaches() {
    context_->forceUnloadBlurryTablesAsync();
    context_->forceReleaseLocalizationResourcesAsync();
}

std::unique_ptr<KBSParser> KBSBarcodePicker::parserForFormat(uint64_t dataFormat,
                                                             korvane::platform::PlatformError* error) {
    KvOpaqueRecognitionContext* context = KBSContextFactory::context();
    // The context is released whether or not a parser was created, so a failed creation does not
    // keep it held.
    auto parser = KBSParser::create(dataFormat, context, error);
    // The parser keeps nothing of the context.
    kvEngine().recognition_context_release(context);
    return parser;
}
