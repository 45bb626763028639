/*
 * Converts points between the layer and the camera's picture. Both conversions first ask
 * placement() for the rectangle the turned picture covers, worked out anew from the session's
 * current format, the connection and the gravity. They then work in fractions u and v of that
 * rectangle, and their steps are exact inverses in opposite order, so a change to one needs its
 * counterpart in the other.
 */
#include "platform/PreviewLayer.h"

#include <algorithm>

namespace korvane::platform {

// Where the turned picture lies in the layer: its origin and size in layer points.
struct PreviewLayer::Placement {
    Rect shown;
    VideoOrientation orientation;
    bool mirrored;
};

std::shared_ptr<PreviewLayer> PreviewLayer::create(std::shared_ptr<CaptureSession> session) {
    return std::shared_ptr<PreviewLayer>(new PreviewLayer(std::move(session)));
}

void PreviewLayer::renderOwnContent(Canvas& canvas) const {
    canvas.setFillColor(Color::black());
    canvas.fillRect(bounds());
}

// Fills in the whole placement only when it returns true; after false, callers must not read it.
bool PreviewLayer::placement(Placement& placed) const {
    const auto input = session_ ? session_->input() : nullptr;
    if (!input)
        return false;
    const CaptureFormat format = input->device()->activeFormat();
    placed.orientation = connection_.videoOrientation();
    placed.mirrored = connection_.isVideoMirrored();
    const bool upright =
        placed.orientation == VideoOrientation::portrait || placed.orientation == VideoOrientation::portraitUpsideDown;
    // The camera's format is landscape, so an upright picture swaps its sides: 1920 by 1080 is
    // shown as 1080 by 1920.
    const double pictureWidth = upright ? format.height : format.width;
    const double pictureHeight = upright ? format.width : format.height;
    const Size bounds = frame().size;
    if (bounds.width <= 0 || bounds.height <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    const double sx = bounds.width / pictureWidth;
    const double sy = bounds.height / pictureHeight;
    Size shown = bounds;
    switch (videoGravity()) {
    case VideoGravity::resize:
        break;
    case VideoGravity::resizeAspectFill:
        shown = {pictureWidth * std::max(sx, sy), pictureHeight * std::max(sx, sy)};
        break;
    case VideoGravity::resizeAspect:
        shown = {pictureWidth * std::min(sx, sy), pictureHeight * std::min(sx, sy)};
        break;
    }
    // Centres the picture; the origin is negative where it overflows. A 1080 by 1920 picture
    // filling a 300 by 300 layer is scaled by 0.278 to 300 by 533.3, with its origin at y =
    // -116.7.
    placed.shown = {{(bounds.width - shown.width) / 2, (bounds.height - shown.height) / 2}, shown};
    return true;
}

Point PreviewLayer::captureDevicePointOfInterestForPoint(Point layerPoint) const {
    Placement placed;
    if (!placement(placed))
        return layerPoint;
    double u = (layerPoint.x - placed.shown.origin.x) / placed.shown.size.width;
    const double v = (layerPoint.y - placed.shown.origin.y) / placed.shown.size.height;
    // Mirroring applies to the picture as shown, so it is undone before the turn.
    if (placed.mirrored)
        u = 1 - u;
    switch (placed.orientation) {
    case VideoOrientation::portrait:
        // The top right of the shown picture, u = 1 and v = 0, gives the camera's (0, 0).
        return {v, 1 - u};
    case VideoOrientation::portraitUpsideDown:
        return {1 - v, u};
    case VideoOrientation::landscapeLeft:
        return {1 - u, 1 - v};
    default:
        return {u, v};
    }
}

Point PreviewLayer::pointForCaptureDevicePointOfInterest(Point pointOfInterest) const {
    Placement placed;
    if (!placement(placed))
        return pointOfInterest;
    const double px = pointOfInterest.x;
    const double py = pointOfInterest.y;
    double u = px, v = py;
    switch (placed.orientation) {
    case VideoOrientation::portrait:
        u = 1 - py, v = px;
        break;
    case VideoOrientation::portraitUpsideDown:
        u = py, v = 1 - px;
        break;
    case VideoOrientation::landscapeLeft:
        u = 1 - px, v = 1 - py;
        break;
    default:
        break;
    }
    // Mirroring comes after the turn here, the reverse of the order in the other conversion.
    if (placed.mirrored)
        u = 1 - u;
    return {placed.shown.origin.x + u * placed.shown.size.width, placed.shown.origin.y + v * placed.shown.size.height};
}

} // namespace korvane::platform
