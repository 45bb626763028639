/*
 * Keeps the viewfinder's settings and, when it draws, turns the rectangle of the current
 * orientation from fractions of the view into points. A changed colour, rectangle, active state or
 * indicator setting asks for a redraw; draw() then checks both indicator flags, gets the rectangle
 * from viewFinderRect() and hands it to the subclass's drawIndicatorInRect(). Rectangles are
 * checked there and not in their setters, so an unfit one is stored first and replaced at the next
 * drawing.
 */
#include "BarcodeScanner/KVViewFinderBase.h"

#include "platform/Application.h"
#include "platform/PlatformLog.h"

using korvane::platform::Application;
using korvane::platform::Color;
using korvane::platform::InterfaceOrientation;
using korvane::platform::Rect;

namespace {

constexpr double kPhoneLineWidth = 1.0;
constexpr double kTabletLineWidth = 1.5;
constexpr double kDefaultCornerRadius = 10.0;

bool isTablet() {
    return Application::userInterfaceIdiom() == korvane::platform::UserInterfaceIdiom::pad;
}

bool isLandscape() {
    const InterfaceOrientation orientation = Application::statusBarOrientation();
    return orientation == InterfaceOrientation::landscapeLeft || orientation == InterfaceOrientation::landscapeRight;
}

// Tests one axis, in fractions; the limits themselves still count as inside. The default portrait
// x axis runs from 0.05 to 0.95 and passes, while a full width of 0 to 1 fails at both ends.
bool leavesView(double start, double length) {
    return start < KVViewFinderBase::kMinimumRelativeEdge || start + length > KVViewFinderBase::kMaximumRelativeEdge;
}

} // namespace

Rect KVViewFinderBase::defaultPortraitRect() {
    // The float literals are widened, so x is about 0.0500000007 and doesn't compare equal to the
    // double 0.05.
    return korvane::platform::makeRect(double(0.05f), double(0.3f), double(0.9f), double(0.4f));
}

Rect KVViewFinderBase::defaultLandscapeRect() {
    return korvane::platform::makeRect(double(0.2f), double(0.3f), double(0.6f), double(0.4f));
}

// Called by create() once the object is built, so the virtual colour setters reach a subclass's
// overrides, which they wouldn't from the base constructor.
void KVViewFinderBase::restoreDefaults() {
    setShouldDrawIndicator(true);
    internallySetShouldDrawIndicator_ = true;
    setActive(false);
    lineWidth_ = isTablet() ? kTabletLineWidth : kPhoneLineWidth;
    cornerRadius_ = kDefaultCornerRadius;
    setDefaultColor(std::nullopt);
    setRecognizedColor(Color{double(0.222f), double(0.753f), double(0.8f), 1.0});
    restoreDefaultRects();
}

void KVViewFinderBase::restoreDefaultRects() {
    setPortraitRect(defaultPortraitRect());
    setLandscapeRect(defaultLandscapeRect());
}

// Goes through the setters so that overridden colour setters run for copied values too. The logo
// style isn't copied.
void KVViewFinderBase::setPropertiesFromViewFinder(const KVViewFinderBase& other) {
    setShouldDrawIndicator(other.shouldDrawIndicator_);
    setInternallySetShouldDrawIndicator(other.internallySetShouldDrawIndicator_);
    setDefaultColor(other.defaultColor_);
    setRecognizedColor(other.recognizedColor_);
    setPortraitRect(other.portraitRect_);
    setLandscapeRect(other.landscapeRect_);
    setCornerRadius(other.cornerRadius_);
    setLineWidth(other.lineWidth_);
    setActive(other.isActive());
}

void KVViewFinderBase::reset() {
    setHidden(false);
    setNeedsDisplay();
}

void KVViewFinderBase::setShouldDrawIndicator(bool draw) {
    shouldDrawIndicator_ = draw;
    setNeedsDisplay();
}

void KVViewFinderBase::setActive(bool active) {
    active_.store(active);
    setNeedsDisplay();
}

void KVViewFinderBase::setDefaultColor(std::optional<Color> color) {
    defaultColor_ = color;
    setNeedsDisplay();
}

void KVViewFinderBase::setRecognizedColor(std::optional<Color> color) {
    recognizedColor_ = color;
    setNeedsDisplay();
}

void KVViewFinderBase::setPortraitRect(const Rect& rect) {
    portraitRect_ = rect;
    setNeedsDisplay();
}

void KVViewFinderBase::setLandscapeRect(const Rect& rect) {
    landscapeRect_ = rect;
    setNeedsDisplay();
}

Rect KVViewFinderBase::viewFinderRect() {
    // Read once, so that the rectangle checked and the one fetched after a reset belong to the
    // same orientation.
    const bool landscape = isLandscape();
    Rect relative = landscape ? landscapeRect_ : portraitRect_;
    const char* axisMessage = nullptr;
    // The x axis goes first: a rectangle that is out on both axes logs just the x message.
    if (leavesView(relative.origin.x, relative.size.width))
        axisMessage = "The viewfinder can't extend past the picker's view on either side of the x axis - resetting "
                      "to defaults";
    else if (leavesView(relative.origin.y, relative.size.height))
        axisMessage = "The viewfinder can't extend past the picker's view on either side of the y axis - resetting "
                      "to defaults";
    if (axisMessage) {
        korvane::platform::platformLog(axisMessage);
        korvane::platform::platformLog("Check your settings for the scanningHotSpot and viewfinder size and adjust "
                                       "them to fit within the picker's view.");
        // Replaces the rectangles of both orientations, whichever one failed the check.
        restoreDefaultRects();
        relative = landscape ? landscapeRect_ : portraitRect_;
    }
    // In a view of 400 by 800 points the default portrait rectangle becomes about x 20, y 240,
    // width 360, height 320.
    const Rect box = bounds();
    return korvane::platform::makeRect(relative.origin.x * box.size.width, relative.origin.y * box.size.height,
                                       relative.size.width * box.size.width, relative.size.height * box.size.height);
}

// The rectangle passed in is ignored. With either flag off viewFinderRect() isn't called, so
// nothing is checked or reset.
void KVViewFinderBase::draw(korvane::platform::Canvas& canvas, const Rect&) {
    if (shouldDrawIndicator_ && internallySetShouldDrawIndicator_)
        drawIndicatorInRect(canvas, viewFinderRect());
}
