#include "engine/BcCodeReadOver.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcReaderResult.h"

#include <cmath>
#include <cstdint>

namespace {

// Whether the point lies inside the convex quadrilateral or at most margin outside its sides.
bool withinMarginOf(const KbQuadrilateral<int>& quadrilateral, KbVector2<int> point, double margin) {
    const auto cross = [](KbVector2<int> a, KbVector2<int> b, KbVector2<int> p) {
        return (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
    };
    const KbVector2<int> origin = quadrilateral[0];
    const double turning = cross(origin, quadrilateral[1], quadrilateral[2]) + cross(origin, quadrilateral[2], quadrilateral[3]);
    const double inside = turning < 0.0 ? -1.0 : 1.0;
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<int> a = quadrilateral[i];
        const KbVector2<int> b = quadrilateral[(i + 1) % 4];
        const double side = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        if (side > 0.0 && -inside * cross(a, b, point) > margin * side)
            return false;
    }
    return true;
}

}  // namespace

bool bcCodeReadOver(const std::shared_ptr<BcReaderResult>& result, KbVector2<int> point) {
    return result && result->isRecognized() && result->getLocation() &&
           result->getLocation()->quadrilateral().containsConvex(point);
}

bool bcLiesOverCodeRead(const BcBarcodeLocation& location, const std::shared_ptr<BcReaderResult>& result) {
    if (!bcCodeReadOver(result, location.getCenter()))
        return false;
    const BcBarcodeLocation& code = *result->getLocation();
    constexpr int64_t largerThanCode = 2;
    if (int64_t(location.getLength()) * location.getHeight() >
        largerThanCode * int64_t(code.getLength()) * code.getHeight())
        return false;
    // A location found around the code reaches up to about 0.3 of its height past it (the quiet
    // zone, the localizer's coarse blocks); one reaching further holds more than the code, such
    // as a QR Code beside an EAN-13.
    constexpr double reachPerHeight = 0.3;
    const double margin = reachPerHeight * code.getHeight();
    for (const KbVector2<int>& corner : location.quadrilateral().corners())
        if (!withinMarginOf(code.quadrilateral(), corner, margin))
            return false;
    return true;
}
