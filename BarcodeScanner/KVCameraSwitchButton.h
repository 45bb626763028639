/*
 * Declares an overlay button that remembers a requested visibility, a facing direction and the
 * images and texts that go with them. The host sets these values and the button derives from them
 * what it shows. The stored visibility is the request, not the outcome, so it can differ from
 * whether the button is hidden.
 */
#pragma once

#include "BarcodeScanner/KVOverlayButton.h"
#include "platform/Image.h"

#include <memory>
#include <string>

// Switches between the back and the front camera; shown only where the visibility and
// the device's cameras allow. Main thread.
class KVCameraSwitchButton : public KVOverlayButton {
public:
    // Based on long because the visibility is passed and stored as a plain long.
    enum Visibility : long { kNever = 0, kOnTablets = 1, kAlways = 2 };

    // Returns a button with its defaults, size constraints and hidden state already applied.
    static std::shared_ptr<KVCameraSwitchButton> create();

    void restoreDefaults();
    long cameraSwitchVisibility() const { return cameraSwitchVisibility_; }
    void setCameraSwitchVisibility(long visibility);
    // 0 back-facing, any other value front-facing.
    long cameraFacingDirection() const { return cameraFacingDirection_; }
    void setCameraFacingDirection(long direction);

    const std::shared_ptr<korvane::platform::Image>& cameraSwitchImage() const { return cameraSwitchImage_; }
    const std::shared_ptr<korvane::platform::Image>& cameraSwitchPressedImage() const {
        return cameraSwitchPressedImage_;
    }
    // A null image is ignored.
    void setCameraSwitchImage(std::shared_ptr<korvane::platform::Image> image);
    void setCameraSwitchPressedImage(std::shared_ptr<korvane::platform::Image> image);

    void setAccessibilityLabelWhenBack(std::string text);
    void setAccessibilityHintWhenBack(std::string text);
    void setAccessibilityLabelWhenFront(std::string text);
    void setAccessibilityHintWhenFront(std::string text);

protected:
    friend class korvane::platform::View;
    // Not public, so that instances come from create(), which finishes the set-up that the
    // constructor leaves undone.
    KVCameraSwitchButton() = default;

private:
    long cameraSwitchVisibility_ = kNever;
    // Selects which of the two pairs of texts below is on the button.
    long cameraFacingDirection_ = 0;
    std::shared_ptr<korvane::platform::Image> cameraSwitchImage_;
    std::shared_ptr<korvane::platform::Image> cameraSwitchPressedImage_;
    std::string accessibilityLabelWhenBack_;
    std::string accessibilityHintWhenBack_;
    std::string accessibilityLabelWhenFront_;
    std::string accessibilityHintWhenFront_;
};
