/*
 * Draws outlines around recognised codes and takes each away again after a short time. addCodes()
 * drops the old outlines, has addCode() build a path for each code with a known location, and asks
 * for one redraw, in which draw() strokes what the list holds. addCode() also starts a timer that
 * later passes the same path to removeHighlightedCode(). The list has no lock, so the calls have
 * to stay on the main thread, where the timers are queued too.
 */
#include "BarcodeScanner/KVHighlightedBarcode.h"

#include "BarcodeScanner/KBSCode.h"
#include "BarcodeScanner/KVOverlayPicker.h"
#include "platform/Canvas.h"
#include "platform/MainQueue.h"
#include "platform/MainRunLoop.h"

#include <algorithm>
#include <cmath>

using korvane::platform::Path;
using korvane::platform::Point;

namespace {

constexpr double kCornerMarkLength = 20;

// The point at a distance from p along the direction to q; p itself when they coincide.
Point alongFrom(Point p, Point q, double distance) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double length = std::hypot(dx, dy);
    // Coinciding points would make the division below 0 / 0 and give NaN coordinates.
    if (length == 0)
        return p;
    // From (0, 0) towards (30, 40) the length is 50, so a distance of 20 gives (12, 16). A q
    // nearer than the distance is overshot.
    return {p.x + dx / length * distance, p.y + dy / length * distance};
}

// Without a picker the image coordinates stand as they are.
Point inPicker(const KBSPoint& point, KVOverlayPicker* picker) {
    const Point image{point.x, point.y};
    return picker ? picker->convertPointToPickerCoordinates(image) : image;
}

} // namespace

std::shared_ptr<KVHighlightedBarcode> KVHighlightedBarcode::create() {
    auto view = make<KVHighlightedBarcode>();
    view->setBackgroundColor(korvane::platform::Color::white(0));
    view->restoreDefaults();
    return view;
}

void KVHighlightedBarcode::restoreDefaults() {
    setRecognizedColor({double(0.222f), double(0.753f), double(0.8f), 1.0});
    setLineWidth(2.0);
}

void KVHighlightedBarcode::addCodes(const std::vector<std::shared_ptr<KBSCode>>& codes, KVOverlayPicker* picker) {
    // Timers of the dropped outlines still fire, but find nothing left to erase.
    outlines_.clear();
    for (const auto& code : codes)
        if (code)
            addCode(*code, picker);
    setNeedsDisplay();
}

void KVHighlightedBarcode::addCode(const KBSCode& code, KVOverlayPicker* picker) {
    const KBSQuadrilateral location = code.location();
    // The engine reports an unknown location as all zeros.
    if (location.topLeft == KBSPoint{} && location.bottomRight == KBSPoint{})
        return;
    auto outline = std::make_shared<Path>();
    outline->setLineWidth(lineWidth_);
    outline->moveTo(inPicker(location.topLeft, picker));
    outline->lineTo(inPicker(location.topRight, picker));
    outline->lineTo(inPicker(location.bottomRight, picker));
    outline->lineTo(inPicker(location.bottomLeft, picker));
    outline->lineTo(inPicker(location.topLeft, picker));
    outline->close();
    outlines_.push_back(outline);
    // The timer holds the view weakly, so it does not prolong its life, but the path strongly, so
    // no newer outline can reuse its address before the removal.
    const std::weak_ptr<KVHighlightedBarcode> weakSelf =
        std::static_pointer_cast<KVHighlightedBarcode>(shared_from_this());
    korvane::platform::MainRunLoop::timers().after(kOutlineSeconds, korvane::platform::mainQueue(), [weakSelf, outline] {
        if (const auto self = weakSelf.lock())
            self->removeHighlightedCode(outline);
    });
}

void KVHighlightedBarcode::removeHighlightedCode(const std::shared_ptr<Path>& outline) {
    // Compares pointers, so another outline with the same corners stays.
    std::erase(outlines_, outline);
    setNeedsDisplay();
}

void KVHighlightedBarcode::reset() {
    outlines_.clear();
    setNeedsDisplay();
}

void KVHighlightedBarcode::setRecognizedColor(const korvane::platform::Color& color) {
    recognizedColor_ = color;
    setNeedsDisplay();
}

void KVHighlightedBarcode::setLineWidth(double width) {
    lineWidth_ = width;
    setNeedsDisplay();
}

void KVHighlightedBarcode::addBarcodeCorner(Path& path, Point p1, Point p2, Point p3) {
    path.moveTo(alongFrom(p2, p1, kCornerMarkLength));
    path.lineTo(p2);
    path.lineTo(alongFrom(p2, p3, kCornerMarkLength));
}

void KVHighlightedBarcode::draw(korvane::platform::Canvas& canvas, const korvane::platform::Rect&) {
    canvas.setStrokeColor(recognizedColor_);
    canvas.setLineWidth(lineWidth_);
    for (const auto& outline : outlines_)
        canvas.strokePath(*outline);
}
