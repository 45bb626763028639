/*
 * Builds focus requests by starting from the defaults and setting just the fields a request needs;
 * a point request becomes an area request.
 */
#include "base/KbFocusRequest.h"

#include <algorithm>

namespace {

// A centre of 0.5 gives the corner 0.375, 0.05 gives -0.075 raised to 0, and 1 gives 0.875, so
// that square ends at 1.125.
constexpr float kPointAreaSize = 0.25f;

// The minimum is taken first, so a NaN coordinate ends up at 0.
float cornerFor(float centre) { return std::max(0.0f, std::min(centre - kPointAreaSize / 2, 1.0f)); }

} // namespace

KbFocusRequest KbFocusRequest::focusAtPoint(int32_t range, KbVector2<float> point) {
    return focusOnArea(range, {cornerFor(point.x), cornerFor(point.y), kPointAreaSize, kPointAreaSize});
}

KbFocusRequest KbFocusRequest::focusOnArea(int32_t range, KbRectangle<float> area) {
    KbFocusRequest request;
    request.action = FocusOnArea;
    request.focusRange = range;
    request.area = area;
    return request;
}

KbFocusRequest KbFocusRequest::none() { return KbFocusRequest{}; }

KbFocusRequest KbFocusRequest::continuous(int32_t range) {
    KbFocusRequest request;
    request.action = Continuous;
    request.focusRange = range;
    return request;
}
