/*
 * Keeps an add-on result only if a recognized EAN or UPC code lies before it in its reading
 * direction. filter() projects the add-on's ends onto its own axis, and carries() compares them
 * with each main code's direction, end and axis. Add-ons without a match stay in the list but are
 * demoted and lose their barcode. Main codes are never altered, so demoting one add-on cannot
 * affect the test of the next.
 */
#include "readers/sharp1d/BcEANAddOnFilter.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcRecognitionStatus.h"

#include <cmath>
#include <numbers>

namespace {

using Point = KbVector2<float>;

// Reading directions of a code and its add-on may differ by 15 degrees at most.
const float kCos15Degrees = std::cos(std::numbers::pi_v<float> / 12.0f);
// How far beside the code's axis an add-on may start, in code lengths.
constexpr float kAxisBand = 0.6f;

bool hasSymbology(const BcRecognitionResult& result, std::initializer_list<BcSymbology> symbologies) {
    if (!result.isRecognized())
        return false;
    for (const BcSymbology s : symbologies)
        if (result.barcode()->symbology() == s)
            return true;
    return false;
}

Point toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

float length(Point p) { return std::sqrt(kbSquaredLength(p)); }

// Whether the code M ends just before the add-on whose start is a0, read along u
// from m to o.
bool carries(const BcRecognitionResult& main, Point a0, Point u, float m, float o) {
    const std::shared_ptr<BcBarcodeLocation>& location = main.getLocation();
    if (!location)
        return false;
    const KbVector2<int> m0i = location->getStartPoint();
    const KbVector2<int> m1i = location->getEndPoint();
    // A zero-length code has no direction, and dividing by its length below would fail.
    if (m0i == m1i)
        return false;
    const Point m0 = toFloat(m0i);
    const Point m1 = toFloat(m1i);
    const float codeLength = length(m1 - m0);
    const Point v = (m1 - m0) * (1.0f / codeLength);
    // Both vectors have unit length, so their dot product is the cosine of the angle between them.
    // Codes read in opposite directions give a negative value and are rejected too.
    if (kbDot(u, v) < kCos15Degrees)
        return false;
    const float p = kbDot(u, m1);
    if (!(p < m && p < o))
        return false;
    // The cross product with the unit vector v gives the add-on start's perpendicular distance
    // from the code's axis. For a code from (0, 0) to (100, 0), a start at (110, 30) is 30 away,
    // within the band of 60; (110, 70) is not.
    const float d = v.x * (m1.y - a0.y) - v.y * (m1.x - a0.x);
    return std::fabs(d) <= kAxisBand * codeLength;
}

void demote(BcRecognitionResult& result) {
    result.setStatus(NEARLY_RECOGNIZED_WITH_LOCATION);
    result.setBarcode(nullptr);
}

} // namespace

bool BcEANAddOnFilter::filter(const BcResultList& input, BcResultList& output) {
    // When both arguments are the same list it is edited in place; the loops change results but
    // never the list's length.
    if (&input != &output)
        output = input;
    for (const KbCountedRef<BcRecognitionResult>& addOn : output) {
        if (!addOn || !hasSymbology(*addOn, {BcSymbology::twoDigitAddOn, BcSymbology::fiveDigitAddOn}))
            continue;
        const std::shared_ptr<BcBarcodeLocation>& location = addOn->getLocation();
        if (!location || location->getStartPoint() == location->getEndPoint()) {
            demote(*addOn);
            continue;
        }
        const Point a0 = toFloat(location->getStartPoint());
        const Point a1 = toFloat(location->getEndPoint());
        const Point u = (a1 - a0) * (1.0f / length(a1 - a0));
        const float m = kbDot(u, a0);
        const float o = kbDot(u, a1);
        // Distinct large integer points can round to the same float point, giving a zero length
        // and NaN projections. The negated comparison catches that as well.
        if (!(m < o)) {
            demote(*addOn);
            continue;
        }
        bool carried = false;
        for (const KbCountedRef<BcRecognitionResult>& main : input) {
            if (main && hasSymbology(*main, {BcSymbology::ean13, BcSymbology::ean8, BcSymbology::upca, BcSymbology::upce}) &&
                carries(*main, a0, u, m, o)) {
                carried = true;
                break;
            }
        }
        if (!carried)
            demote(*addOn);
    }
    return true;
}
