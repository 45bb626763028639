/*
 * Makes the overlay's buttons, cancel toolbar, banner and error text, and carries their taps to
 * the picker or the cancel delegate. The two buttons are created on first use by their accessors,
 * so any of their setters may be the first call. The toolbar, banner and error label exist only
 * while they are up, and a null member means there is none. Timers and handlers hold the overlay
 * weakly and do nothing once it is gone. Toolbar and error changes move themselves to the main
 * thread; the other methods touch the views on the caller's thread.
 */
#include "BarcodeScanner/KBSOverlayController.h"

#include "BarcodeScanner/KVImageUtils.h"
#include "BarcodeScanner/KVOverlayPicker.h"
#include "BarcodeScanner/KVViewUtils.h"
#include "platform/MainQueue.h"

using korvane::platform::Image;
using korvane::platform::LayoutAttribute;
using korvane::platform::LayoutConstraint;

namespace {

constexpr const char* kNoCameraAccess = "The Barcode Picker was unable to access the device's camera.";
constexpr double kBannerSideMargin = 8;
constexpr double kBannerBottomDistance = 64;
constexpr double kErrorBackgroundAlpha = 0.5;
constexpr int kErrorLines = 10;
constexpr double kErrorFontSize = 14;

using ImagePair = std::pair<std::shared_ptr<Image>, std::shared_ptr<Image>>;

// Both images, or nothing when either is missing.
std::optional<ImagePair> bothImages(const std::string& name, const std::string& pressedName, const std::string& type) {
    auto image = KVImageUtils::imageFromResource(name, type);
    auto pressed = KVImageUtils::imageFromResource(pressedName, type);
    if (!image || !pressed)
        return std::nullopt;
    return ImagePair{std::move(image), std::move(pressed)};
}

} // namespace

// Built once at start-up and never deleted, so the reference stays valid even while other statics
// are destroyed at exit.
const std::string& KBSOverlayController::kInitialCameraAuthInfoText = *new std::string(
    std::string(kNoCameraAccess) +
    "\n\nGo to Settings > Privacy > Camera and check that this app has permission to use the camera.");
const std::string& KBSOverlayController::kRestoredCameraAuthInfoText = *new std::string(
    std::string(kNoCameraAccess) +
    "\n\nGo to Settings -> Privacy -> Camera and check that this app has permission to use the camera.");

// The click handler is added only at creation, so repeated calls do not stack handlers and one tap
// gives one click. It holds the overlay weakly because the overlay owns the button; a strong
// reference would keep both alive.
const std::shared_ptr<KVTorchButton>& KBSOverlayController::torchButton() {
    if (!torchButton_) {
        torchButton_ = KVTorchButton::create();
        // Added after the button's own toggle, so the click sees the new mode.
        torchButton_->addTarget(korvane::platform::ControlEvent::touchUpInside, [weak = weakSelf()] {
            if (const auto self = weak.lock())
                self->torchButtonClick();
        });
    }
    return torchButton_;
}

// Passes on the mode the button has after its own toggle: if the tap moved it to kTorchOn the
// picker is asked for true, for any other mode false.
void KBSOverlayController::torchButtonClick() {
    if (const auto current = picker())
        current->switchTorchOn(torchButton()->torchMode() == KVTorchButton::kTorchOn);
}

// Records the wish as well as applying it, so desiredTorchHiddenState() still tells what the
// caller wanted after the error text has hidden the button.
void KBSOverlayController::setTorchEnabled(bool enabled) {
    desiredTorchHiddenState_ = !enabled;
    torchButton()->setHidden(desiredTorchHiddenState_);
}

bool KBSOverlayController::setTorchOnImage(std::shared_ptr<Image> image, std::shared_ptr<Image> pressed) {
    if (!image || !pressed)
        return false;
    torchButton()->setTorchOnImage(std::move(image));
    torchButton()->setTorchOnPressedImage(std::move(pressed));
    return true;
}

bool KBSOverlayController::setTorchOffImage(std::shared_ptr<Image> image, std::shared_ptr<Image> pressed) {
    if (!image || !pressed)
        return false;
    torchButton()->setTorchOffImage(std::move(image));
    torchButton()->setTorchOffPressedImage(std::move(pressed));
    return true;
}

bool KBSOverlayController::setTorchOnImageResource(const std::string& name, const std::string& pressedName,
                                                   const std::string& type) {
    auto images = bothImages(name, pressedName, type);
    // An empty optional ends the expression before it is dereferenced, and the button keeps the
    // images it had.
    return images && setTorchOnImage(std::move(images->first), std::move(images->second));
}

bool KBSOverlayController::setTorchOffImageResource(const std::string& name, const std::string& pressedName,
                                                    const std::string& type) {
    auto images = bothImages(name, pressedName, type);
    return images && setTorchOffImage(std::move(images->first), std::move(images->second));
}

void KBSOverlayController::setTorchButtonMargins(float leftMargin, float topMargin, float width, float height) {
    // The rectangle has to be stored first, because the adjustment reads the origin back from the
    // button.
    torchButton()->setAbsoluteDimensions(korvane::platform::makeRect(leftMargin, topMargin, width, height));
    adjustTorchButtonConstraints();
}

void KBSOverlayController::setTorchOffButtonAccessibility(std::string label, std::string hint) {
    torchButton()->setAccessibilityLabelWhenOff(std::move(label));
    torchButton()->setAccessibilityHintWhenOff(std::move(hint));
}

void KBSOverlayController::setTorchOnButtonAccessibility(std::string label, std::string hint) {
    torchButton()->setAccessibilityLabelWhenOn(std::move(label));
    torchButton()->setAccessibilityHintWhenOn(std::move(hint));
}

// Turns the button's origin into two constraints, which the caller passes by reference so that
// each button keeps its own pair. Relative origins are resolved against the bounds of this moment,
// so the placing must be repeated when the overlay changes size. With bounds of 400 by 800 and a
// relative origin of (0.05, 0.1), x is 20 and y is 80.
void KBSOverlayController::placeCornerButton(const std::shared_ptr<KVOverlayButton>& button, bool leading,
                                             std::shared_ptr<LayoutConstraint>& horizontal,
                                             std::shared_ptr<LayoutConstraint>& top) {
    const auto root = view();
    double x = button->absoluteDimensions().origin.x;
    double y = button->absoluteDimensions().origin.y;
    if (button->usesRelativeDimensions()) {
        x = root->bounds().size.width * button->relativeDimensions().origin.x;
        y = root->bounds().size.height * button->relativeDimensions().origin.y;
    }
    // Constants grow toward the trailing side, so a trailing margin is negated: 20 becomes -20,
    // which puts the button 20 inside that edge.
    const double constant = leading ? x : -x;
    // The horizontal constraint is made and added once; later calls only change its constant, so
    // no duplicates gather on the root view.
    if (horizontal) {
        horizontal->constant = constant;
    } else {
        const LayoutAttribute edge = leading ? LayoutAttribute::leading : LayoutAttribute::trailing;
        horizontal = LayoutConstraint::make(button, edge, root, edge, 1.0, constant);
        root->addConstraint(horizontal);
    }
    // The top constraint comes from a helper with the distance built in, so it is replaced instead
    // of edited. The old one goes first, since two tops with different distances would conflict.
    if (top)
        root->removeConstraint(top);
    top = KVViewUtils::topGuideConstraintForView(button, *this, y);
    root->addConstraint(top);
}

void KBSOverlayController::adjustTorchButtonConstraints() {
    placeCornerButton(torchButton(), true, torchButtonLeadingConstraint_, torchButtonTopConstraint_);
}

// Follows torchButton(): one handler, added at creation, holding the overlay weakly. The click
// reads nothing from the button, as the picker is only told to switch.
const std::shared_ptr<KVCameraSwitchButton>& KBSOverlayController::cameraSwitchButton() {
    if (!cameraSwitchButton_) {
        cameraSwitchButton_ = KVCameraSwitchButton::create();
        cameraSwitchButton_->addTarget(korvane::platform::ControlEvent::touchUpInside, [weak = weakSelf()] {
            if (const auto self = weak.lock())
                self->cameraSwitchButtonClick();
        });
    }
    return cameraSwitchButton_;
}

void KBSOverlayController::cameraSwitchButtonClick() {
    if (const auto current = picker())
        current->switchCameraFacing();
}

void KBSOverlayController::setCameraSwitchVisibility(long visibility) {
    cameraSwitchButton()->setCameraSwitchVisibility(visibility);
}

bool KBSOverlayController::setCameraSwitchImage(std::shared_ptr<Image> image, std::shared_ptr<Image> pressed) {
    if (!image || !pressed)
        return false;
    cameraSwitchButton()->setCameraSwitchImage(std::move(image));
    cameraSwitchButton()->setCameraSwitchPressedImage(std::move(pressed));
    return true;
}

bool KBSOverlayController::setCameraSwitchImageResource(const std::string& name, const std::string& pressedName,
                                                        const std::string& type) {
    auto images = bothImages(name, pressedName, type);
    return images && setCameraSwitchImage(std::move(images->first), std::move(images->second));
}

void KBSOverlayController::setCameraSwitchButtonMargins(float rightMargin, float topMargin, float width,
                                                        float height) {
    // The right margin travels as the rectangle's x, and placeCornerButton() negates it for the
    // trailing edge.
    cameraSwitchButton()->setAbsoluteDimensions(korvane::platform::makeRect(rightMargin, topMargin, width, height));
    adjustCameraSwitchButtonConstraints();
}

void KBSOverlayController::setCameraSwitchButtonBackAccessibility(std::string label, std::string hint) {
    cameraSwitchButton()->setAccessibilityLabelWhenBack(std::move(label));
    cameraSwitchButton()->setAccessibilityHintWhenBack(std::move(hint));
}

void KBSOverlayController::setCameraSwitchButtonFrontAccessibility(std::string label, std::string hint) {
    cameraSwitchButton()->setAccessibilityLabelWhenFront(std::move(label));
    cameraSwitchButton()->setAccessibilityHintWhenFront(std::move(hint));
}

void KBSOverlayController::adjustCameraSwitchButtonConstraints() {
    placeCornerButton(cameraSwitchButton(), false, cameraSwitchButtonTrailingConstraint_,
                      cameraSwitchButtonTopConstraint_);
}

// Repeating a call changes nothing: a second show keeps the toolbar with its caption, a second
// hide finds none. Hiding drops the toolbar, so a show after it builds a new one and the caption
// has to be set again.
void KBSOverlayController::showToolBar(bool show) {
    // Capturing this directly depends on the wait below; if the work were only queued, the overlay
    // could be gone before it ran.
    const auto work = [this, show] {
        if (!show) {
            if (toolBar_)
                toolBar_->removeFromSuperview();
            toolBar_.reset();
        } else if (!toolBar_) {
            createToolbar();
        }
    };
    korvane::platform::runOnMainThreadAndWait(work);
}

void KBSOverlayController::createToolbar() {
    toolBar_ = KVToolbar::create();
    toolBar_->setButtonDelegate(weakSelf());
    const auto root = view();
    // The toolbar joins the root view before the constraints that tie the two together are added.
    root->addSubview(toolBar_);
    KVViewUtils::setConstraintsForViewToHorizontallyMatch(toolBar_, root);
    root->addConstraint(KVViewUtils::bottomGuideConstraintForView(toolBar_, *this, 0));
}

void KBSOverlayController::setToolBarButtonCaption(std::string caption) {
    if (toolBar_)
        toolBar_->setButtonCaption(std::move(caption));
}

// A press after the delegate has gone is ignored, as it is held weakly.
void KBSOverlayController::toolbarButtonWasPressed() {
    if (const auto delegate = cancelDelegate_.lock())
        delegate->overlayControllerDidCancel(*this, Json::Value());
}

// A message that arrives while bannerView_ is set is dropped, not queued, and the fade counts too:
// with a timeout of 2 s the next banner is accepted after about 2.3 s.
void KBSOverlayController::showBannerWithMessage(const std::string& message, double timeoutSeconds) {
    if (bannerView_)
        return;
    bannerView_ = KVBannerView::create();
    bannerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    bannerView_->setMessage(message);
    const auto root = view();
    root->addSubview(bannerView_);
    root->addConstraint(LayoutConstraint::make(bannerView_, LayoutAttribute::leadingMargin, root,
                                               LayoutAttribute::leadingMargin, 1.0, kBannerSideMargin));
    // The sign flips on this side so that the banner is inset by 8 from both margins.
    root->addConstraint(LayoutConstraint::make(bannerView_, LayoutAttribute::trailingMargin, root,
                                               LayoutAttribute::trailingMargin, 1.0, -kBannerSideMargin));
    root->addConstraint(KVViewUtils::bottomGuideConstraintForView(bannerView_, *this, -kBannerBottomDistance));
    if (bannerTimer_)
        bannerTimer_->invalidate();
    const auto weak = weakSelf();
    bannerTimer_ = korvane::platform::MainTimer::scheduled(timeoutSeconds, false, [weak] {
        if (const auto self = weak.lock())
            self->hideBanner();
    });
}

// Keeps its own pointer to the banner, so the fade and its completion stay with this one whatever
// the member holds later. The member is cleared only when the fade ends, which keeps a second
// banner from being laid over a fading one.
void KBSOverlayController::hideBanner() {
    const auto banner = bannerView_;
    if (!banner)
        return;
    const auto weak = weakSelf();
    korvane::platform::animateViews(kBannerFadeSeconds, [banner] { banner->setAlpha(0); }, [weak, banner](bool) {
        banner->removeFromSuperview();
        const auto self = weak.lock();
        // Two hides during one fade give two completions. Once the first has cleared the member a
        // new banner may be up, and without this comparison the second would forget it while it is
        // still on screen.
        if (!self || self->bannerView_ != banner)
            return;
        self->bannerView_.reset();
        self->bannerTimer_.reset();
    });
}

// The work is queued even when the caller is on the main thread, so recognitionErrorLabel() does
// not change before this returns.
void KBSOverlayController::showError(bool show, const std::string& message) {
    const auto weak = weakSelf();
    korvane::platform::mainQueue()->async([weak, show, message] {
        const auto self = weak.lock();
        if (!self)
            return;
        // Set before resetUI(), whose redraw then already follows the new flag.
        self->viewFinder()->setInternallySetShouldDrawIndicator(!show);
        // This shows the viewfinder, so it has to precede createErrorUIWithMessage(), which hides
        // it again.
        self->resetUI();
        if (!show) {
            if (self->recognitionErrorLabel_)
                self->recognitionErrorLabel_->removeFromSuperview();
            self->recognitionErrorLabel_.reset();
        } else if (!self->recognitionErrorLabel_) {
            self->createErrorUIWithMessage(message);
        }
    });
}

// The text is copied at the call, so changing it later does not alter a message already queued.
void KBSOverlayController::showCameraAuthInfo(bool show) {
    showError(show, cameraAuthInfoText_);
}

void KBSOverlayController::createErrorUIWithMessage(const std::string& message) {
    if (recognitionErrorLabel_) {
        recognitionErrorLabel_->setText(message);
        return;
    }
    auto label = korvane::platform::Label::create();
    label->setBackgroundColor(korvane::platform::Color::black(kErrorBackgroundAlpha));
    label->setTextColor(korvane::platform::Color::white());
    label->setNumberOfLines(kErrorLines);
    label->setFontSize(kErrorFontSize);
    label->setTextAlignment(korvane::platform::TextAlignment::center);
    label->setAutoresizingMask(korvane::platform::flexibleWidth);
    label->setText(message);
    recognitionErrorLabel_ = label;
    // Hidden on the views themselves, not through setTorchEnabled(), which would overwrite the
    // wanted torch state. The accessors create a control that does not exist yet, so it starts out
    // hidden.
    torchButton()->setHidden(true);
    cameraSwitchButton()->setHidden(true);
    viewFinder()->setHidden(true);
    const auto root = view();
    root->addSubview(label);
    root->bringSubviewToFront(label);
    KVViewUtils::setConstraintsForViewToMatch(label, root, 0);
}
