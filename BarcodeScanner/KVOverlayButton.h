#pragma once

#include "platform/Button.h"
#include "platform/LayoutConstraint.h"

#include <memory>
#include <string>

// A button of the overlay's top corners: its size comes from its absolute or relative
// dimensions, where the overlay also reads its margins. Main thread.
class KVOverlayButton : public korvane::platform::Button {
public:
    static korvane::platform::Rect defaultAbsoluteDimensions() { return korvane::platform::makeRect(15, 15, 40, 40); }
    static korvane::platform::Rect defaultRelativeDimensions() {
        return korvane::platform::makeRect(double(0.04f), double(0.02f), 40, 40);
    }

    bool usesRelativeDimensions() const { return usesRelativeDimensions_; }
    // {margin, top, width, height} in points.
    const korvane::platform::Rect& absoluteDimensions() const { return absoluteDimensions_; }
    void setAbsoluteDimensions(const korvane::platform::Rect& dimensions);
    // The origin as fractions of the overlay's width and height, the size in points.
    const korvane::platform::Rect& relativeDimensions() const { return relativeDimensions_; }
    void setRelativeDimensions(const korvane::platform::Rect& dimensions);
    void adjustConstraints();

    const std::shared_ptr<korvane::platform::LayoutConstraint>& widthConstraint() const { return widthConstraint_; }
    const std::shared_ptr<korvane::platform::LayoutConstraint>& heightConstraint() const { return heightConstraint_; }

protected:
    KVOverlayButton() = default;
    // The default dimensions, without constraints yet.
    void restoreDefaultDimensions();
    // Size constraints from the current dimensions.
    void installSizeConstraints();
    void showAccessibility(const std::string& label, const std::string& hint);

private:
    bool usesRelativeDimensions_ = false;
    korvane::platform::Rect absoluteDimensions_;
    korvane::platform::Rect relativeDimensions_;
    std::shared_ptr<korvane::platform::LayoutConstraint> widthConstraint_;
    std::shared_ptr<korvane::platform::LayoutConstraint> heightConstraint_;
};
