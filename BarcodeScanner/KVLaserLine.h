/*
 * Declares a viewfinder that keeps a plain and a tinted image for both the idle and the active
 * state. The images are empty after construction, and restoreLaserDefaults() fills them, so it has
 * to run before anything can be drawn. The colour setters then replace only the tinted images.
 */
#pragma once

#include "BarcodeScanner/KVViewFinderBase.h"
#include "platform/Image.h"

#include <memory>

// The viewfinder drawn as a horizontal line: the idle image, or the scanning one while
// active, each tinted with its colour.
class KVLaserLine : public KVViewFinderBase {
public:
    // The height of the rect that viewFinderRect() returns; the drawn image keeps its own height.
    static constexpr double kLineHeight = 30;

    void restoreDefaults() override;
    void restoreLaserDefaults();
    void setPropertiesFromViewFinder(const KVViewFinderBase& other) override;
    void setDefaultColor(std::optional<korvane::platform::Color> color) override;
    void setRecognizedColor(std::optional<korvane::platform::Color> color) override;

    const std::shared_ptr<korvane::platform::Image>& baseImage() const { return baseImage_; }
    const std::shared_ptr<korvane::platform::Image>& activeImage() const { return activeImage_; }
    const std::shared_ptr<korvane::platform::Image>& tintedBaseImage() const { return tintedBaseImage_; }
    const std::shared_ptr<korvane::platform::Image>& tintedActiveImage() const { return tintedActiveImage_; }

    korvane::platform::Rect viewFinderRect() override;
    void drawIndicatorInRect(korvane::platform::Canvas& canvas, const korvane::platform::Rect& rect) override;

protected:
    // The constructor is protected, so View needs friendship to create an instance.
    friend class korvane::platform::View;
    KVLaserLine() = default;

private:
    std::shared_ptr<korvane::platform::Image> baseImage_;
    std::shared_ptr<korvane::platform::Image> activeImage_;
    // These may point to the very same objects as the plain images when no colour is set.
    std::shared_ptr<korvane::platform::Image> tintedBaseImage_;
    std::shared_ptr<korvane::platform::Image> tintedActiveImage_;
};
