/*
 * Manages the views laid over the scanner: a viewfinder at the back, highlighted barcodes, and the
 * torch and camera switch buttons. Recognized codes go to the highlight view and, in the default
 * style, hide the viewfinder until a timer shows it again. setGuiStyle is the centre of the state:
 * it swaps the viewfinder object, sets which views are visible, and creates or removes the
 * tracking view controller used by the polytrace style. The views are created on first use, so
 * settings can be applied before the overlay's own view is loaded. trackingViewController_ is the
 * one member guarded by a mutex here.
 */
#include "BarcodeScanner/KBSOverlayController.h"

#include "BarcodeScanner/KBSCode.h"
#include "BarcodeScanner/KVLaserLine.h"
#include "BarcodeScanner/KVOverlayPicker.h"
#include "BarcodeScanner/KVViewFinder.h"
#include "BarcodeScanner/KVViewUtils.h"
#include "platform/MainQueue.h"

#include <chrono>
#include <thread>

using korvane::platform::Color;
using korvane::platform::Point;
using korvane::platform::Rect;

namespace {

// The quotients are computed in single precision and then widened, so 57 / 255.0f (about 0.2235)
// differs slightly from the same division in double. Compare against these constants, not against
// recomputed values.
const Color kTrackedCodeColor{double(57 / 255.0f), 1.0, double(144 / 255.0f), double(0.75f)};
const Color kRejectedCodeColor{1.0, double(57 / 255.0f), double(57 / 255.0f), double(0.75f)};

} // namespace

std::shared_ptr<KBSOverlayController> KBSOverlayController::create() {
    const std::shared_ptr<KBSOverlayController> overlay(new KBSOverlayController());
    // The buttons' actions hold the overlay weakly, which needs it owned first.
    overlay->torchButton()->setTorchMode(KVTorchButton::kNoTorch);
    return overlay;
}

KBSOverlayController::KBSOverlayController()
    : localizedColor_(kTrackedCodeColor),
      recognizedColor_(kTrackedCodeColor),
      rejectedColor_(kRejectedCodeColor),
      viewfinderPortraitSize_(defaultViewfinderPortraitSize()),
      viewfinderLandscapeSize_(defaultViewfinderLandscapeSize()) {
    cameraAuthInfoText_ = kInitialCameraAuthInfoText;
}

// Requires that a shared_ptr already owns the overlay; shared_from_this() throws std::bad_weak_ptr
// otherwise, so the constructor cannot use this.
std::weak_ptr<KBSOverlayController> KBSOverlayController::weakSelf() {
    return std::static_pointer_cast<KBSOverlayController>(shared_from_this());
}

void KBSOverlayController::viewDidLoad() {
    ViewController::viewDidLoad();
    setupViews();
}

void KBSOverlayController::setupViews() {
    const auto root = view();
    root->addSubview(highlightedBarcode());
    KVViewUtils::setConstraintsForViewToMatch(highlightedBarcode(), root);
    root->addSubview(viewFinder());
    KVViewUtils::setConstraintsForViewToMatch(viewFinder(), root);
    // The viewfinder covers the whole overlay, so it is sent behind the highlights.
    root->sendSubviewToBack(viewFinder());
    root->addSubview(torchButton());
    adjustTorchButtonConstraints();
    root->addSubview(cameraSwitchButton());
    adjustCameraSwitchButtonConstraints();
    setGuiStyle(guiStyle_);
}

// Resets sounds, sizes, texts, buttons and views, but assigns neither guiStyle_ nor the three
// tracking colours.
void KBSOverlayController::restoreDefaults() {
    sounds_.restoreDefaults();
    viewfinderPortraitSize_ = defaultViewfinderPortraitSize();
    viewfinderLandscapeSize_ = defaultViewfinderLandscapeSize();
    cameraAuthInfoText_ = kRestoredCameraAuthInfoText;
    showToolBar(false);
    setTorchEnabled(true);
    torchButton()->restoreDefaults();
    setCameraSwitchVisibility(KVCameraSwitchButton::kNever);
    cameraSwitchButton()->restoreDefaults();
    viewFinder()->restoreDefaults();
    highlightedBarcode()->restoreDefaults();
}

void KBSOverlayController::setPicker(const std::weak_ptr<KVOverlayPicker>& picker) {
    picker_ = picker;
}

// Properties other than the torch are ignored. The button is updated later on the main queue, and
// the weak capture means a queued block neither prolongs the overlay's life nor touches it once it
// is gone.
void KBSOverlayController::barcodePickerPropertyChanged(KBSBarcodePicker*, const std::string& property, double value) {
    if (property != KBSTorchOnPropertyName)
        return;
    const auto weak = weakSelf();
    const int mode = static_cast<int>(value);
    korvane::platform::mainQueue()->async([weak, mode] {
        if (const auto self = weak.lock())
            self->torchButton()->setTorchMode(mode);
    });
}

// Only a single finger tapping once requests focus; double taps and multi-finger touches are left
// alone, as are taps while the picker is absent or not scanning.
void KBSOverlayController::touchesBegan(const std::vector<korvane::platform::Touch>& touches) {
    if (touches.size() != 1 || touches.front().tapCount != 1)
        return;
    const auto currentPicker = picker();
    if (currentPicker && currentPicker->isScanning())
        currentPicker->userRequestsFocusAtPoint(touches.front().locationInView(*view()));
}

// Each recognition cancels the pending timer and starts a new one, so the viewfinder returns only
// after a full quiet interval. With recognitions at 0 and at half of kViewfinderHideSeconds, it
// comes back at one and a half times that value. Other styles skip the hiding, but the codes are
// still handed to the highlight view.
void KBSOverlayController::didRecognizeCodes(const std::vector<std::shared_ptr<KBSCode>>& codes) {
    if (viewFinder()->shouldDrawIndicator() && guiStyle_ == KBSGuiStyleDefault) {
        viewFinder()->setHidden(true);
        if (viewFinderResetTimer_)
            viewFinderResetTimer_->invalidate();
        const auto weak = weakSelf();
        viewFinderResetTimer_ = korvane::platform::MainTimer::scheduled(kViewfinderHideSeconds, false, [weak] {
            if (const auto self = weak.lock())
                self->showViewFinder();
        });
    }
    highlightedBarcode()->addCodes(codes, picker().get());
}

void KBSOverlayController::showViewFinder() {
    viewFinder()->setHidden(false);
}

// The pending timer is cancelled because the viewfinder is shown again at once.
void KBSOverlayController::removeHighlightedBarcodes() {
    highlightedBarcode()->reset();
    if (viewFinderResetTimer_)
        viewFinderResetTimer_->invalidate();
    showViewFinder();
}

// Blocks the calling thread for kResetUISeconds. The viewfinder size setters end with this call,
// so each of them takes at least that long.
void KBSOverlayController::resetUI() {
    viewFinder()->reset();
    std::this_thread::sleep_for(std::chrono::duration<double>(kResetUISeconds));
}

// Only a torch that was on is switched to off; any other mode is kept.
void KBSOverlayController::resetUIAfterAppWasInBackground() {
    if (torchButton()->torchMode() == KVTorchButton::kTorchOn)
        torchButton()->setTorchMode(KVTorchButton::kTorchOff);
}

void KBSOverlayController::layoutWasUpdated() {
    viewFinder()->layoutWasUpdated();
    adjustCameraSwitchButtonConstraints();
    adjustTorchButtonConstraints();
}

const std::shared_ptr<KVHighlightedBarcode>& KBSOverlayController::highlightedBarcode() {
    if (!highlightedBarcode_)
        highlightedBarcode_ = KVHighlightedBarcode::create();
    return highlightedBarcode_;
}

// Returns a reference to the member, which setGuiStyle reassigns. Code that needs the old
// viewfinder across a style change must copy the shared_ptr first.
const std::shared_ptr<KVViewFinderBase>& KBSOverlayController::viewFinder() {
    if (!viewFinder_)
        viewFinder_ = KVViewFinderBase::create<KVViewFinder>();
    return viewFinder_;
}

// Requires an existing tracking controller, which the caller checks. The pointer is moved out
// under the lock and the view work happens after it is released, so calls that come back into
// trackingViewController() cannot deadlock and already see null.
void KBSOverlayController::takeDownTrackingViewController() {
    std::shared_ptr<KBSTrackingViewController> leaving;
    {
        std::lock_guard lock(trackingMutex_);
        leaving.swap(trackingViewController_);
    }
    leaving->willMoveToParentViewController(nullptr);
    leaving->view()->removeFromSuperview();
    leaving->removeFromParentViewController();
}

// Colours are copied at this point, so a later setPolytraceHighlightingColor takes effect with the
// next controller made. The controller is published under the lock only at the end, so readers on
// other threads never see it half configured.
std::shared_ptr<KBSTrackingViewController> KBSOverlayController::makeTrackingViewController() {
    auto tracking = KBSTrackingViewController::create();
    tracking->setDelegate(weakSelf());
    tracking->localizedColor = localizedColor_;
    tracking->recognizedColor = recognizedColor_;
    tracking->rejectedColor = rejectedColor_;
    tracking->setPicker(picker_);
    const auto trackingView = tracking->view();
    // Before the overlay's view loads, its set-up adds the tracking view like any viewfinder.
    trackingView->setFrame(isViewLoaded() ? view()->frame() : Rect{});
    trackingView->setAutoresizingMask(korvane::platform::flexibleWidth | korvane::platform::flexibleHeight);
    if (isViewLoaded())
        view()->addSubview(trackingView);
    tracking->didMoveToParentViewController(shared_from_this());
    {
        std::lock_guard lock(trackingMutex_);
        trackingViewController_ = tracking;
    }
    return tracking;
}

// Setting the current style again does nothing. Otherwise the old viewfinder is taken out, the
// style's viewfinder is chosen and the result is put back if something was removed. For example,
// from default to laser on a loaded view, the KVViewFinder leaves, a KVLaserLine is created from
// it and inserted at the back, and the highlights are hidden.
void KBSOverlayController::setGuiStyle(int style) {
    if (style == guiStyle_)
        return;
    bool reinsert = false;
    // Taking the controller down already removes its view, so the superview check below cannot be
    // relied on to notice it; the flag is set here as well.
    if (style != KBSGuiStylePolytrace && trackingViewController()) {
        takeDownTrackingViewController();
        reinsert = true;
    }
    // The strong copy keeps the old viewfinder alive after it leaves its superview, since its
    // replacement is created from it.
    const std::shared_ptr<KVViewFinderBase> current = viewFinder();
    if (current->superview()) {
        current->removeFromSuperview();
        reinsert = true;
    }
    guiStyle_ = style;
    // Styles that create no view keep the present one. Going from laser to none therefore leaves a
    // KVLaserLine in place with its indicator switched off.
    std::shared_ptr<KVViewFinderBase> chosen = current;
    switch (style) {
    case KBSGuiStyleDefault:
        chosen = KVViewFinderBase::create<KVViewFinder>(current.get());
        highlightedBarcode()->setHidden(false);
        chosen->setShouldDrawIndicator(true);
        break;
    case KBSGuiStyleLaser:
        chosen = KVViewFinderBase::create<KVLaserLine>(current.get());
        highlightedBarcode()->setHidden(true);
        chosen->setShouldDrawIndicator(true);
        break;
    case KBSGuiStyleNone:
        chosen->setShouldDrawIndicator(false);
        highlightedBarcode()->setHidden(true);
        break;
    case KBSGuiStylePolytrace:
        chosen = makeTrackingViewController()->trackingView();
        highlightedBarcode()->setHidden(true);
        break;
    case KBSGuiStyleLocationsOnly:
        chosen->setShouldDrawIndicator(false);
        highlightedBarcode()->setHidden(false);
        break;
    // An unknown style is still stored in guiStyle_, while the viewfinder and the highlight
    // visibility stay unchanged.
    default:
        break;
    }
    viewFinder_ = chosen;
    // Before the view is loaded only the member changes; setupViews later inserts whichever
    // viewfinder is current.
    if (reinsert && isViewLoaded()) {
        const auto root = view();
        root->addSubview(viewFinder_);
        KVViewUtils::setConstraintsForViewToMatch(viewFinder_, root);
        root->sendSubviewToBack(viewFinder_);
    }
}

// Turning drawing on acts only from the none style, so a laser or polytrace choice is not
// overwritten by the default.
void KBSOverlayController::drawViewfinder(bool draw) {
    if (!draw)
        setGuiStyle(KBSGuiStyleNone);
    else if (guiStyle_ == KBSGuiStyleNone)
        setGuiStyle(KBSGuiStyleDefault);
}

// Disabling while the polytrace style is active also resets the tracking controller, but the style
// itself stays selected.
void KBSOverlayController::setPolytraceEnabled(bool enabled) {
    if (enabled == sounds_.isPolytraceEnabled())
        return;
    if (!enabled && guiStyle_ == KBSGuiStylePolytrace)
        if (const auto tracking = trackingViewController())
            tracking->reset();
    sounds_.setPolytraceEnabled(enabled);
}

void KBSOverlayController::setPolytraceHighlightingColor(const Color& color, int state) {
    switch (state) {
    case KBSPolytraceLocalized:
        localizedColor_ = color;
        break;
    case KBSPolytraceRecognized:
        recognizedColor_ = color;
        break;
    case KBSPolytraceRejected:
        rejectedColor_ = color;
        break;
    default:
        break;
    }
}

void KBSOverlayController::setDisableTrackingAnimations(bool disable) {
    if (disable == disableTrackingAnimations_)
        return;
    disableTrackingAnimations_ = disable;
    if (const auto tracking = trackingViewController())
        tracking->setDisableTrackingAnimations(disable);
}

void KBSOverlayController::didRecognizeNewIdentifier() {
    trackingBeep();
}

// The returned copy keeps the controller alive for the caller even if another thread takes it down
// right afterwards.
std::shared_ptr<KBSTrackingViewController> KBSOverlayController::trackingViewController() const {
    std::lock_guard lock(trackingMutex_);
    return trackingViewController_;
}

void KBSOverlayController::setViewfinderColor(float red, float green, float blue) {
    viewFinder()->setDefaultColor(Color{red, green, blue, 1.0});
}

// Both views get the colour, because the decoded state is drawn by the viewfinder as well as by
// the highlights.
void KBSOverlayController::setViewfinderDecodedColor(float red, float green, float blue) {
    const Color color{red, green, blue, 1.0};
    viewFinder()->setRecognizedColor(color);
    highlightedBarcode()->setRecognizedColor(color);
}

// Portrait and landscape rectangles receive the same centre.
void KBSOverlayController::setViewfinderCenter(Point center) {
    const auto& finder = viewFinder();
    finder->setLandscapeRect(KVViewUtils::rectWithUpdatedCenter(finder->landscapeRect(), center));
    finder->setPortraitRect(KVViewUtils::rectWithUpdatedCenter(finder->portraitRect(), center));
}

// The sizes are stored in the members as well as applied to the current viewfinder's two
// rectangles.
void KBSOverlayController::setViewfinderSize(float width, float height, float landscapeWidth, float landscapeHeight) {
    viewfinderPortraitSize_ = {width, height};
    viewfinderLandscapeSize_ = {landscapeWidth, landscapeHeight};
    const auto& finder = viewFinder();
    finder->setLandscapeRect(
        KVViewUtils::rectWithSameCenter(finder->landscapeRect(), landscapeWidth, landscapeHeight));
    finder->setPortraitRect(KVViewUtils::rectWithSameCenter(finder->portraitRect(), width, height));
    resetUI();
}

// Takes the same four values with height before width in each pair: (0.4, 0.8, 0.3, 0.6) is passed
// on as (0.8, 0.4, 0.6, 0.3).
void KBSOverlayController::setViewfinderSizeHeightFirst(float height, float width, float landscapeHeight,
                                                        float landscapeWidth) {
    setViewfinderSize(width, height, landscapeWidth, landscapeHeight);
}

void KBSOverlayController::setViewfinderPortraitSize(float width, float height) {
    viewfinderPortraitSize_ = {width, height};
    const auto& finder = viewFinder();
    finder->setPortraitRect(KVViewUtils::rectWithSameCenter(finder->portraitRect(), width, height));
    resetUI();
}

void KBSOverlayController::setViewfinderLandscapeSize(float width, float height) {
    viewfinderLandscapeSize_ = {width, height};
    const auto& finder = viewFinder();
    finder->setLandscapeRect(KVViewUtils::rectWithSameCenter(finder->landscapeRect(), width, height));
    resetUI();
}

void KBSOverlayController::setViewfinderCornerRadius(int radius) {
    viewFinder()->setCornerRadius(radius);
}

void KBSOverlayController::setViewfinderLineWidth(int width) {
    viewFinder()->setLineWidth(width);
}

// Applies to the highlights around decoded codes; the viewfinder's own line width is set
// separately by setViewfinderLineWidth.
void KBSOverlayController::setViewfinderDecodedLineWidth(int width) {
    highlightedBarcode()->setLineWidth(width);
}

bool KBSOverlayController::setScanSoundResource(const std::string& name, const std::string& type) {
    return sounds_.setScanSoundResource(name, type);
}
