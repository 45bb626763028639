/*
 * Keeps the images, the accessibility texts and the hidden state of a camera switch button in step
 * with its settings. Each setter stores its value first and then updates what the button shows, as
 * far as that value is in use. The texts exist in a pair for each facing direction, and the stored
 * direction decides which pair is on the button. Changing the direction here only changes the
 * texts; it does not switch a camera.
 */
#include "BarcodeScanner/KVCameraSwitchButton.h"

#include "BarcodeScanner/KVImageUtils.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "platform/Application.h"

using korvane::platform::ControlState;
using korvane::platform::Image;

namespace {

// A value outside the enumeration counts as not visible, since the setter takes a plain long.
bool visibleFor(long visibility) {
    if (visibility == KVCameraSwitchButton::kAlways)
        return true;
    if (visibility == KVCameraSwitchButton::kOnTablets)
        return korvane::platform::Application::userInterfaceIdiom() == korvane::platform::UserInterfaceIdiom::pad;
    return false;
}

} // namespace

// The defaults come first because setting the direction puts the stored texts on the button; in
// the other order it would show empty ones.
std::shared_ptr<KVCameraSwitchButton> KVCameraSwitchButton::create() {
    auto button = make<KVCameraSwitchButton>();
    button->restoreDefaults();
    button->setCameraFacingDirection(0);
    button->installSizeConstraints();
    // A new button shows what its visibility says: with the default "never" it stays hidden
    // until the host asks for it.
    button->setCameraSwitchVisibility(button->cameraSwitchVisibility());
    return button;
}

// Sets the images directly rather than through the setters, which skip a null image. The texts are
// only stored here; setCameraFacingDirection puts them on the button.
void KVCameraSwitchButton::restoreDefaults() {
    cameraSwitchImage_ = KVImageUtils::imageFromResource("camera-swap-icon", "png");
    cameraSwitchPressedImage_ = KVImageUtils::imageFromResource("camera-swap-icon-pressed", "png");
    setImage(cameraSwitchImage_, ControlState::normal);
    setImage(cameraSwitchPressedImage_, ControlState::highlighted);
    accessibilityLabelWhenBack_ = "Camera Switch (Currently back-facing)";
    accessibilityHintWhenBack_ = "Double-tap to switch to the front-facing camera";
    accessibilityLabelWhenFront_ = "Camera Switch (Currently front-facing)";
    accessibilityHintWhenFront_ = "Double-tap to switch to the back-facing camera";
    restoreDefaultDimensions();
}

// The request is stored even when the button stays hidden: kAlways on a device with only a back
// camera still reads back as kAlways. The idiom and the cameras are looked up again on each call.
void KVCameraSwitchButton::setCameraSwitchVisibility(long visibility) {
    cameraSwitchVisibility_ = visibility;
    const bool hasBothCameras = KVSystemUtils::hasBackCamera() && KVSystemUtils::hasFrontCamera();
    setHidden(!(visibleFor(visibility) && hasBothCameras));
}

void KVCameraSwitchButton::setCameraFacingDirection(long direction) {
    cameraFacingDirection_ = direction;
    if (direction == 0)
        showAccessibility(accessibilityLabelWhenBack_, accessibilityHintWhenBack_);
    else
        showAccessibility(accessibilityLabelWhenFront_, accessibilityHintWhenFront_);
}

// A null image leaves both the stored image and the one on the button as they were.
void KVCameraSwitchButton::setCameraSwitchImage(std::shared_ptr<Image> image) {
    if (!image)
        return;
    cameraSwitchImage_ = std::move(image);
    setImage(cameraSwitchImage_, ControlState::normal);
}

void KVCameraSwitchButton::setCameraSwitchPressedImage(std::shared_ptr<Image> image) {
    if (!image)
        return;
    cameraSwitchPressedImage_ = std::move(image);
    setImage(cameraSwitchPressedImage_, ControlState::highlighted);
}

// Shown at once only while the direction is 0; otherwise the text waits until
// setCameraFacingDirection(0) picks it up.
void KVCameraSwitchButton::setAccessibilityLabelWhenBack(std::string text) {
    accessibilityLabelWhenBack_ = std::move(text);
    if (cameraFacingDirection_ == 0)
        setAccessibilityLabel(accessibilityLabelWhenBack_);
}

void KVCameraSwitchButton::setAccessibilityHintWhenBack(std::string text) {
    accessibilityHintWhenBack_ = std::move(text);
    if (cameraFacingDirection_ == 0)
        setAccessibilityHint(accessibilityHintWhenBack_);
}

void KVCameraSwitchButton::setAccessibilityLabelWhenFront(std::string text) {
    accessibilityLabelWhenFront_ = std::move(text);
    if (cameraFacingDirection_ == 1)
        setAccessibilityLabel(accessibilityLabelWhenFront_);
}

void KVCameraSwitchButton::setAccessibilityHintWhenFront(std::string text) {
    accessibilityHintWhenFront_ = std::move(text);
    if (cameraFacingDirection_ == 1)
        setAccessibilityHint(accessibilityHintWhenFront_);
}
