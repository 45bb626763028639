/*
 * Keeps a torch mode and shows the images and accessibility texts that go with it. setTorchMode is
 * the central step: creation, taps and enabling all pass through it, and it picks one of two sets,
 * on or off. The setters store a new image or text and touch the button only if its set is the one
 * on show.
 */
#include "BarcodeScanner/KVTorchButton.h"

#include "BarcodeScanner/KVImageUtils.h"

using korvane::platform::ControlState;
using korvane::platform::Image;

std::shared_ptr<KVTorchButton> KVTorchButton::create() {
    auto button = make<KVTorchButton>();
    // Has to come before setTorchMode, which puts the stored images and texts on the button.
    button->restoreDefaults();
    button->setTorchMode(kNoTorch);
    button->installSizeConstraints();
    // The button keeps this handler, so a strong pointer would keep the button alive through
    // itself.
    const std::weak_ptr<KVTorchButton> weak = button;
    button->addTarget(korvane::platform::ControlEvent::touchUpInside, [weak] {
        if (const auto self = weak.lock())
            self->wasClicked();
    });
    return button;
}

// Replaces the stored images and texts only; the button shows them after the next setTorchMode.
void KVTorchButton::restoreDefaults() {
    // The icons are named after what a tap does, so the off state gets the turn-on icon and the on
    // state the turn-off icon.
    torchOffImage_ = KVImageUtils::imageFromResource("flashlight-turn-on-icon", "png");
    torchOffPressedImage_ = KVImageUtils::imageFromResource("flashlight-turn-on-icon-pressed", "png");
    torchOnImage_ = KVImageUtils::imageFromResource("flashlight-turn-off-icon", "png");
    torchOnPressedImage_ = KVImageUtils::imageFromResource("flashlight-turn-off-icon-pressed", "png");
    restoreDefaultDimensions();
    accessibilityLabelWhenOff_ = "Torch Switch (Currently Off)";
    accessibilityHintWhenOff_ = "Double-tap to switch the torch on";
    accessibilityLabelWhenOn_ = "Torch Switch (Currently On)";
    accessibilityHintWhenOn_ = "Double-tap to switch the torch off";
}

void KVTorchButton::wasClicked() {
    if (torchMode_ == kTorchOff)
        setTorchMode(kTorchOn);
    else if (torchMode_ == kTorchOn)
        setTorchMode(kTorchOff);
}

// Any mode other than kTorchOn, kNoTorch included, gets the off set. Setting the current mode
// again is useful: it puts the stored set back on the button.
void KVTorchButton::setTorchMode(int mode) {
    torchMode_ = mode;
    const bool on = showsOnState();
    setImage(on ? torchOnImage_ : torchOffImage_, ControlState::normal);
    setImage(on ? torchOnPressedImage_ : torchOffPressedImage_, ControlState::highlighted);
    showAccessibility(on ? accessibilityLabelWhenOn_ : accessibilityLabelWhenOff_,
                      on ? accessibilityHintWhenOn_ : accessibilityHintWhenOff_);
}

void KVTorchButton::setEnabled(bool enabled) {
    KVOverlayButton::setEnabled(enabled);
    // Puts the current mode's images and texts back after the base class has handled the change.
    setTorchMode(torchMode_);
}

void KVTorchButton::setTorchOnImage(std::shared_ptr<Image> image) {
    if (!image)
        return;
    torchOnImage_ = std::move(image);
    // While the torch is off the image is only stored; setTorchMode shows it at the next switch.
    if (showsOnState())
        setImage(torchOnImage_, ControlState::normal);
}

void KVTorchButton::setTorchOnPressedImage(std::shared_ptr<Image> image) {
    if (!image)
        return;
    torchOnPressedImage_ = std::move(image);
    if (showsOnState())
        setImage(torchOnPressedImage_, ControlState::highlighted);
}

void KVTorchButton::setTorchOffImage(std::shared_ptr<Image> image) {
    if (!image)
        return;
    torchOffImage_ = std::move(image);
    // Also true without a torch, since that mode shares the off look.
    if (!showsOnState())
        setImage(torchOffImage_, ControlState::normal);
}

void KVTorchButton::setTorchOffPressedImage(std::shared_ptr<Image> image) {
    if (!image)
        return;
    torchOffPressedImage_ = std::move(image);
    if (!showsOnState())
        setImage(torchOffPressedImage_, ControlState::highlighted);
}

void KVTorchButton::setAccessibilityLabelWhenOn(std::string text) {
    accessibilityLabelWhenOn_ = std::move(text);
    // Set at once only if the on texts are in use, so that the off state is not announced with
    // them.
    if (showsOnState())
        setAccessibilityLabel(accessibilityLabelWhenOn_);
}

void KVTorchButton::setAccessibilityHintWhenOn(std::string text) {
    accessibilityHintWhenOn_ = std::move(text);
    if (showsOnState())
        setAccessibilityHint(accessibilityHintWhenOn_);
}

void KVTorchButton::setAccessibilityLabelWhenOff(std::string text) {
    accessibilityLabelWhenOff_ = std::move(text);
    if (!showsOnState())
        setAccessibilityLabel(accessibilityLabelWhenOff_);
}

void KVTorchButton::setAccessibilityHintWhenOff(std::string text) {
    accessibilityHintWhenOff_ = std::move(text);
    if (!showsOnState())
        setAccessibilityHint(accessibilityHintWhenOff_);
}
