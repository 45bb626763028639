#include "BarcodeScanner/KVCameraObservations.h"

KVCameraObservations::~KVCameraObservations() {
    remove();
}

void KVCameraObservations::observe(std::shared_ptr<korvane::platform::CaptureDevice> camera,
                                   std::shared_ptr<korvane::platform::CaptureSession> session,
                                   const Handlers& handlers) {
    // Held while the first values are reported, so that a removal from another thread
    // waits for the registration to be complete and then takes all of it away.
    std::lock_guard lock(mutex_);
    if (removed_ || camera_ || !camera)
        return;
    camera_ = std::move(camera);
    session_ = std::move(session);
    torchId_ = camera_->torchActive().observe(handlers.torchActive);
    zoomId_ = camera_->videoZoomFactor().observe(handlers.zoomFactor);
    if (session_)
        runningId_ = session_->running().observe(handlers.running);
}

void KVCameraObservations::remove() {
    std::lock_guard lock(mutex_);
    removed_ = true;
    if (!camera_)
        return;
    camera_->torchActive().stopObserving(torchId_);
    camera_->videoZoomFactor().stopObserving(zoomId_);
    if (session_)
        session_->running().stopObserving(runningId_);
    camera_.reset();
    session_.reset();
}

bool KVCameraObservations::isObserving() const {
    std::lock_guard lock(mutex_);
    return camera_ != nullptr;
}
