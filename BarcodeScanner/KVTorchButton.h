#pragma once

#include "BarcodeScanner/KVOverlayButton.h"
#include "platform/Image.h"

#include <memory>
#include <string>

// Switches the torch: shows the icon that turns it off while it is on, the one that turns
// it on otherwise. Modes: 0 no torch, 1 on, 2 off. Main thread.
class KVTorchButton : public KVOverlayButton {
public:
    enum TorchMode : int { kNoTorch = 0, kTorchOn = 1, kTorchOff = 2 };

    static std::shared_ptr<KVTorchButton> create();

    void restoreDefaults();
    // A tap: on and off swap; without a torch nothing changes.
    void wasClicked();
    int torchMode() const { return torchMode_; }
    void setTorchMode(int mode);
    void setEnabled(bool enabled) override;

    const std::shared_ptr<korvane::platform::Image>& torchOnImage() const { return torchOnImage_; }
    const std::shared_ptr<korvane::platform::Image>& torchOnPressedImage() const { return torchOnPressedImage_; }
    const std::shared_ptr<korvane::platform::Image>& torchOffImage() const { return torchOffImage_; }
    const std::shared_ptr<korvane::platform::Image>& torchOffPressedImage() const { return torchOffPressedImage_; }
    // A null image is ignored.
    void setTorchOnImage(std::shared_ptr<korvane::platform::Image> image);
    void setTorchOnPressedImage(std::shared_ptr<korvane::platform::Image> image);
    void setTorchOffImage(std::shared_ptr<korvane::platform::Image> image);
    void setTorchOffPressedImage(std::shared_ptr<korvane::platform::Image> image);

    void setAccessibilityLabelWhenOn(std::string text);
    void setAccessibilityHintWhenOn(std::string text);
    void setAccessibilityLabelWhenOff(std::string text);
    void setAccessibilityHintWhenOff(std::string text);

protected:
    friend class korvane::platform::View;
    KVTorchButton() = default;

private:
    bool showsOnState() const { return torchMode_ == kTorchOn; }

    int torchMode_ = kNoTorch;
    std::shared_ptr<korvane::platform::Image> torchOffImage_;
    std::shared_ptr<korvane::platform::Image> torchOffPressedImage_;
    std::shared_ptr<korvane::platform::Image> torchOnImage_;
    std::shared_ptr<korvane::platform::Image> torchOnPressedImage_;
    std::string accessibilityLabelWhenOff_;
    std::string accessibilityHintWhenOff_;
    std::string accessibilityLabelWhenOn_;
    std::string accessibilityHintWhenOn_;
};
