/*
 * Creates and tears down the picker, attaches its overlay, and answers view and application
 * events. Creation is a chain: create copies the settings, the constructor hands them to the
 * recognition context, and initialize asks for the overlay, which attaches it and loads the view,
 * so that initialSetup can register for application events and make the camera. State shared with
 * the camera and recognition queues goes through small accessors that lock mutex_ and return a
 * copy or a shared pointer for use outside the lock. Destruction stops the camera on the main
 * thread.
 */
#include "BarcodeScanner/KBSBarcodePicker.h"

#include "BarcodeScanner/KBSOverlayController.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "BarcodeScanner/KVViewUtils.h"
#include "platform/Application.h"
#include "platform/Color.h"
#include "platform/GestureRecognizer.h"
#include "platform/MainQueue.h"
#include "platform/PreviewLayer.h"

using korvane::platform::Application;
using korvane::platform::NotificationCenter;

const char* const KorvaneBarcodeScannerVersionString = "5.7.0";

bool KBSBarcodePicker::doesDeviceSupportBarcodeScanning() {
    return KVSystemUtils::hasCamera();
}

// Construction takes two steps because attaching the overlay calls self(), which works only once a
// shared_ptr owns the picker. Null settings give the defaults, with polytrace off.
std::shared_ptr<KBSBarcodePicker> KBSBarcodePicker::create(const std::shared_ptr<KBSScanSettings>& settings) {
    // The picker never shares its settings with the caller.
    std::shared_ptr<KBSBarcodePicker> picker(
        new KBSBarcodePicker(settings ? settings->copy() : KBSScanSettings::defaultSettings()));
    picker->initialize(settings && settings->isPolytraceEnabled());
    return picker;
}

// Members are initialized in the order the class declares them, so context_ gets its copy of the
// settings pointer before scanSettings_ moves from it. Declaring scanSettings_ first would pass a
// null pointer to getContext.
KBSBarcodePicker::KBSBarcodePicker(std::shared_ptr<KBSScanSettings> settings)
    : context_(KVThreadedRecognitionContext::getContext({settings, nullptr})),
      scanSettings_(std::move(settings)) {
    // Pickers after the first reach the engine through the queued settings.
    context_->applySettingsAsync(*scanSettings_);
}

void KBSBarcodePicker::initialize(bool polytraceEnabled) {
    // Attaching the overlay loads the view, so viewDidLoad runs before creation ends.
    overlayController()->setPolytraceEnabled(polytraceEnabled);
}

KBSBarcodePicker::~KBSBarcodePicker() {
    for (const auto id : applicationObservers_)
        NotificationCenter::defaultCenter().removeObserver(id);
    removeObservers();
    // The context can no longer tell this picker anything, so what it ran stops here; a
    // picker that never scanned leaves the shared camera to the one that does.
    const auto device = ownsContext_ ? captureDevice_ : nullptr;
    // On the main thread, where the camera belongs, and released synchronously: once the
    // picker is gone its camera has stopped and the recognition queue has paused and ended
    // the sequence, so the context is free for the next picker.
    const auto stop = [context = context_, device] {
        // Works on captured copies and not on the picker's members, because the hand-over below
        // can run it after the picker is gone.
        if (!device)
            return;
        closeCamera(*context, *device);
        korvane::platform::waitForQueueServingMainThread(*context->queue());
    };
    if (korvane::platform::isMainThread()) {
        stop();
        return;
    }
    // A queue that dropped the last reference hands the stop over without waiting, since
    // the main thread may be waiting for that queue, and with it the picker's hold on the
    // context, which must not end inside one of the context's own blocks.
    korvane::platform::mainQueue()->async(stop);
}

// Needs a living shared owner, so neither the constructor nor the destructor may call it, directly
// or through weakSelf().
std::shared_ptr<KBSBarcodePicker> KBSBarcodePicker::self() {
    return std::static_pointer_cast<KBSBarcodePicker>(shared_from_this());
}

std::weak_ptr<KBSBarcodePicker> KBSBarcodePicker::weakSelf() {
    return self();
}

std::shared_ptr<korvane::platform::DispatchQueue> KBSBarcodePicker::queue() const {
    return korvane::platform::mainQueue();
}

std::shared_ptr<KBSScanDelegate> KBSBarcodePicker::scanDelegate() const {
    std::lock_guard lock(mutex_);
    return scanDelegate_.lock();
}

// The delegate is held weakly: its owner must keep it alive, and once it is gone scanDelegate()
// returns null.
void KBSBarcodePicker::setScanDelegate(std::weak_ptr<KBSScanDelegate> delegate) {
    std::lock_guard lock(mutex_);
    scanDelegate_ = std::move(delegate);
}

std::shared_ptr<KBSProcessFrameDelegate> KBSBarcodePicker::processFrameDelegate() const {
    std::lock_guard lock(mutex_);
    return processFrameDelegate_.lock();
}

void KBSBarcodePicker::setProcessFrameDelegate(std::weak_ptr<KBSProcessFrameDelegate> delegate) {
    std::lock_guard lock(mutex_);
    processFrameDelegate_ = std::move(delegate);
}

// Hands out the picker's own object, not a copy, so a write through the result changes the
// picker's settings. The lock covers the pointer, not the fields behind it.
std::shared_ptr<KBSScanSettings> KBSBarcodePicker::scanSettings() const {
    std::lock_guard lock(mutex_);
    return scanSettings_;
}

void KBSBarcodePicker::setScanSettings(std::shared_ptr<KBSScanSettings> settings) {
    std::lock_guard lock(mutex_);
    scanSettings_ = std::move(settings);
}

// The returned pointer keeps the camera alive for the caller even if a switch of cameras replaces
// captureDevice_ meanwhile.
std::shared_ptr<KVCaptureDevice> KBSBarcodePicker::captureDevice() const {
    std::lock_guard lock(mutex_);
    return captureDevice_;
}

void KBSBarcodePicker::setCaptureDevice(std::shared_ptr<KVCaptureDevice> device) {
    std::lock_guard lock(mutex_);
    captureDevice_ = std::move(device);
}

KBSSize KBSBarcodePicker::previewResolution() const {
    std::lock_guard lock(mutex_);
    return previewResolution_;
}

std::shared_ptr<KBSOverlayController> KBSBarcodePicker::currentOverlay() const {
    std::lock_guard lock(mutex_);
    return overlayController_;
}

// Bit n of the mask allows orientation n. With the default mask 30 (binary 11110), orientation 3
// gives 30 >> 3 = 3, whose lowest bit is set, while orientation 0 is refused. The range check
// comes first because shifting a 32-bit value by 32 or more, or by a negative count, is undefined.
bool KBSBarcodePicker::shouldAutorotateToInterfaceOrientation(int orientation) const {
    return orientation >= 0 && orientation < 32 && (allowedInterfaceOrientations_ >> orientation & 1);
}

void KBSBarcodePicker::viewDidLoad() {
    view()->setBackgroundColor(korvane::platform::Color::black());
    initialSetup();
}

// Expects the overlay to be stored already, since making the camera and the branch without one
// both use currentOverlay() directly.
void KBSBarcodePicker::initialSetup() {
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const std::pair<const char*, void (KBSBarcodePicker::*)()> events[] = {
        {korvane::platform::applicationWillResignActiveNotification, &KBSBarcodePicker::appWillResignActive},
        {korvane::platform::applicationDidBecomeActiveNotification, &KBSBarcodePicker::appDidBecomeActive},
        {korvane::platform::applicationWillTerminateNotification, &KBSBarcodePicker::appWillTerminate},
        {korvane::platform::applicationDidEnterBackgroundNotification, &KBSBarcodePicker::appDidEnterBackground},
    };
    for (const auto& [name, method] : events) {
        // A lambda cannot capture a structured binding before C++20, hence the plain copy.
        const auto handler = method;
        // The weak reference lets the picker be destroyed while it is still registered; the
        // destructor uses the stored ids to unregister.
        applicationObservers_.push_back(centre.addObserver(name, [weak = weakSelf(), handler](const auto&) {
            if (const auto picker = weak.lock())
                ((*picker).*handler)();
        }));
    }
    if (getOrCreateCaptureDevice())
        setPinchToZoomEnabled(true);
    else
        currentOverlay()->torchButton()->setTorchMode(KVTorchButton::kTorchOff);
}

void KBSBarcodePicker::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    overlayController()->layoutWasUpdated();
}

void KBSBarcodePicker::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    overlayController()->layoutWasUpdated();
}

void KBSBarcodePicker::didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    ViewController::didMoveToParentViewController(parent);
    overlayController()->layoutWasUpdated();
}

void KBSBarcodePicker::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // The interface's orientations share their numbers with the video orientations.
    const int status = static_cast<int>(Application::statusBarOrientation());
    // Orientations 2 to 4 pass through unchanged; anything else, such as 0, becomes 1.
    setCameraPreviewOrientation(status >= 2 && status <= 4 ? status : 1);
    // The overlay follows the view through constraints, but the preview is a plain layer and has
    // to be resized at each layout.
    if (const auto device = captureDevice())
        if (const auto layer = device->previewLayer())
            layer->setFrame(view()->bounds());
    overlayController()->layoutWasUpdated();
}

// Turns the preview ahead of the rotation; the layout pass sets it again from the status bar.
void KBSBarcodePicker::willRotateToInterfaceOrientation(korvane::platform::InterfaceOrientation orientation,
                                                        double duration) {
    ViewController::willRotateToInterfaceOrientation(orientation, duration);
    setCameraPreviewOrientation(KVCaptureDevice::videoOrientationForDeviceOrientation(static_cast<int>(orientation)));
}

// Ends only the frame sequence and does not touch the camera; appDidBecomeActive starts a new
// sequence.
void KBSBarcodePicker::appWillResignActive() {
    overlayController()->resetUIAfterAppWasInBackground();
    context_->endFrameSequenceAsync();
}

void KBSBarcodePicker::appDidBecomeActive() {
    context_->startFrameSequenceAsync();
}

void KBSBarcodePicker::appWillTerminate() {
    // Synchronously, while the process can still wait for the release.
    internalStopScanningAndCloseCamera(true);
}

// A pinch changes the camera's zoom factor but not the settings, so this returns the camera to the
// configured zoom.
void KBSBarcodePicker::appDidEnterBackground() {
    setRelativeZoom(scanSettings()->relativeZoom);
}

// Main thread only when no overlay exists yet, since the first read attaches views. Calls made
// while the view loads find the overlay already stored and do not create a second one.
std::shared_ptr<KBSOverlayController> KBSBarcodePicker::overlayController() {
    if (const auto overlay = currentOverlay())
        return overlay;
    setInternalOverlayController(KBSOverlayController::create());
    return currentOverlay();
}

// Until the queued block runs, overlayController() still returns the previous overlay.
void KBSBarcodePicker::setOverlayController(std::shared_ptr<KBSOverlayController> controller) {
    queue()->async([weak = weakSelf(), controller = std::move(controller)] {
        if (const auto picker = weak.lock())
            picker->setInternalOverlayController(controller);
    });
}

void KBSBarcodePicker::setInternalOverlayController(const std::shared_ptr<KBSOverlayController>& controller) {
    const auto current = currentOverlay();
    if (controller == current)
        return;
    // Child controllers are detached in the platform's order: announce the move, take the view
    // out, then drop the parent link. Attaching below mirrors it, with
    // didMoveToParentViewController after the view is in place.
    if (current) {
        current->willMoveToParentViewController(nullptr);
        current->view()->removeFromSuperview();
        current->removeFromParentViewController();
    }
    {
        // Must be stored before the view is touched below: loading the view makes the camera, and
        // that code sets the torch button of currentOverlay().
        std::lock_guard lock(mutex_);
        overlayController_ = controller;
    }
    if (!controller)
        return;
    // Registered ahead of the view load, during which the camera set-up reports the torch
    // property.
    addPropertyObserver(controller);
    controller->setViewfinderCenter(KBSPointToPlatformPoint(scanningHotSpot()));
    addChildViewController(controller);
    // The picker's own view may load here, running initialSetup with this overlay.
    view()->addSubview(controller->view());
    controller->didMoveToParentViewController(self());
    KVViewUtils::setConstraintsForViewToMatch(controller->view(), view());
    controller->setPicker(std::weak_ptr<KVOverlayPicker>(self()));
    view()->bringSubviewToFront(controller->view());
    const auto device = captureDevice();
    // Read after the view load, so a camera made by initialSetup counts here. The torch is offered
    // only if the camera has both torch and flash, the same test getOrCreateCaptureDevice uses.
    const bool torch = device && device->hasTorch() && device->hasFlash();
    controller->torchButton()->setTorchMode(torch ? KVTorchButton::kTorchOff : KVTorchButton::kNoTorch);
}
