#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/View.h"

#include <atomic>
#include <memory>
#include <optional>

// The viewfinder's geometry and colours: one relative rectangle (fractions of the view's
// width and height) for portrait and one for landscape, placed in the view by the
// status bar's orientation. Subclasses draw the indicator. Main thread, except active,
// which the recognition queue reads.
class KVViewFinderBase : public korvane::platform::View {
public:
    static constexpr double kMinimumRelativeEdge = double(0.005f);
    static constexpr double kMaximumRelativeEdge = double(0.995f);

    static korvane::platform::Rect defaultPortraitRect();
    static korvane::platform::Rect defaultLandscapeRect();

    // The defaults, then (when given) the other viewfinder's settings.
    template <typename T>
    static std::shared_ptr<T> create(const KVViewFinderBase* other = nullptr) {
        auto viewFinder = make<T>();
        viewFinder->restoreDefaults();
        if (other)
            viewFinder->setPropertiesFromViewFinder(*other);
        return viewFinder;
    }

    virtual void restoreDefaults();
    void restoreDefaultRects();
    virtual void setPropertiesFromViewFinder(const KVViewFinderBase& other);

    // Shown and redrawn.
    void reset();
    void layoutWasUpdated() { setNeedsDisplay(); }

    bool shouldDrawIndicator() const { return shouldDrawIndicator_; }
    void setShouldDrawIndicator(bool draw);
    // Cleared while an error text covers the overlay.
    bool internallySetShouldDrawIndicator() const { return internallySetShouldDrawIndicator_; }
    void setInternallySetShouldDrawIndicator(bool draw) { internallySetShouldDrawIndicator_ = draw; }
    bool isActive() const { return active_.load(); }
    void setActive(bool active);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    // Nothing: drawn white.
    const std::optional<korvane::platform::Color>& defaultColor() const { return defaultColor_; }
    virtual void setDefaultColor(std::optional<korvane::platform::Color> color);
    const std::optional<korvane::platform::Color>& recognizedColor() const { return recognizedColor_; }
    virtual void setRecognizedColor(std::optional<korvane::platform::Color> color);
    const korvane::platform::Rect& portraitRect() const { return portraitRect_; }
    void setPortraitRect(const korvane::platform::Rect& rect);
    const korvane::platform::Rect& landscapeRect() const { return landscapeRect_; }
    void setLandscapeRect(const korvane::platform::Rect& rect);
    // Kept for the tracking view, which asks for style 0; no style draws a logo.
    int logoStyle() const { return logoStyle_; }
    void setLogoStyle(int style) { logoStyle_ = style; }

    // The rectangle of the current orientation in points; one that reaches into the outer
    // half percent of the view is replaced, for good, by the defaults.
    virtual korvane::platform::Rect viewFinderRect();

    void draw(korvane::platform::Canvas& canvas, const korvane::platform::Rect& bounds) override;
    virtual void drawIndicatorInRect(korvane::platform::Canvas&, const korvane::platform::Rect&) {}

protected:
    KVViewFinderBase() = default;

private:
    bool shouldDrawIndicator_ = true;
    bool internallySetShouldDrawIndicator_ = true;
    std::atomic<bool> active_{false};
    double lineWidth_ = 1.0;
    double cornerRadius_ = 10.0;
    std::optional<korvane::platform::Color> defaultColor_;
    std::optional<korvane::platform::Color> recognizedColor_;
    korvane::platform::Rect portraitRect_;
    korvane::platform::Rect landscapeRect_;
    int logoStyle_ = 0;
};
