/*
 * Turns one expected code of an annotation into a record and answers geometric questions about it.
 * Small readers check the JSON types and report failure as false; fromJson chains them and stops
 * at the first failure, keeping what it had stored by then. The location setters build a single
 * quadrilateral and set the matching kind with it. Widths, heights and the angle come from the
 * first quadrilateral and depend on its corner order, while the bounds take in every one.
 */
#include "testsupport/BcAnnotatedBarcode.h"

#include "testsupport/BcAnnotationJson.h"
#include "testsupport/BcAnnotationNumbers.h"
#include "testsupport/BcAnnotationText.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>

namespace {

// An optional number: absent and null leave target unchanged; anything but a
// number fails.
bool readOptionalNumber(const Json::Value& code, std::string_view key, std::optional<double>& target) {
    const Json::Value* value = givenAnnotationMember(code, key);
    if (value && value->isNumeric())
        target = value->asDouble();
    return !value || value->isNumeric();
}

// Truncated toward zero; nothing for a number beyond the int range.
std::optional<int32_t> wholeNumber(double value) {
    // The range test sees the truncated value, so 2147483647.9 still passes as 2147483647.
    const double truncated = std::trunc(value);
    if (truncated < std::numeric_limits<int32_t>::min() || truncated > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(truncated);
}

// The optional in between tells "not given" from a number: an absent or null member succeeds and
// leaves the caller's preset in target. 12.7 stores 12; 3e9 fails and leaves target alone.
bool readWholeNumber(const Json::Value& code, std::string_view key, int32_t& target) {
    std::optional<double> number;
    if (!readOptionalNumber(code, key, number))
        return false;
    if (!number)
        return true;
    const std::optional<int32_t> whole = wholeNumber(*number);
    if (whole)
        target = *whole;
    return whole.has_value();
}

// Accepts text or an array of integers; an empty array is valid and gives empty data. A bad
// element fails with the bytes before it already stored.
bool readData(const Json::Value& value, std::string& data, bool& dataIsBytes) {
    if (value.isString()) {
        data = value.asString();
        dataIsBytes = false;
        return true;
    }
    if (!value.isArray())
        return false;
    dataIsBytes = true;
    data.clear();
    for (const Json::Value& byte : value) {
        if (!byte.isInt())
            return false;
        // Only the low eight bits are kept, so signed and unsigned notations agree: -1 and 255
        // both store the byte 0xff.
        data.push_back(static_cast<char>(byte.asInt() & 0xff));
    }
    return true;
}

// Unlike the module counts, coordinates are not truncated: 12.0 counts as an integer, 12.5 fails.
// The point is written only when both coordinates pass.
bool readCorner(const Json::Value& corner, KbVector2<int>& point) {
    if (!corner.isObject())
        return false;
    const Json::Value* x = annotationMember(corner, "x");
    const Json::Value* y = annotationMember(corner, "y");
    if (!x || !y || !x->isInt() || !y->isInt())
        return false;
    point = {x->asInt(), y->asInt()};
    return true;
}

// Corner k of the array becomes corner k of the quadrilateral. The order is taken as given, and
// the geometry methods depend on it.
bool readQuadrilateral(const Json::Value& corners, KbQuadrilateral<int>& quadrilateral) {
    if (!corners.isArray() || corners.size() != 4)
        return false;
    for (Json::ArrayIndex k = 0; k < 4; ++k)
        if (!readCorner(corners[k], quadrilateral[k]))
            return false;
    return true;
}

// Midpoint with halves truncated toward zero, summed wide so that no corner overflows.
KbVector2<int> midpoint(KbVector2<int> a, KbVector2<int> b) {
    // 3 and 0 give 1, -3 and 0 give -1.
    return {static_cast<int>((int64_t{a.x} + b.x) / 2), static_cast<int>((int64_t{a.y} + b.y) / 2)};
}

float pointDistance(KbVector2<int> a, KbVector2<int> b) {
    // Converting one operand first makes the subtraction run in double, so corners at opposite
    // ends of the int range do not overflow.
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

bool BcAnnotatedBarcode::fromJson(const Json::Value& code) {
    if (!code.isObject())
        return false;
    const Json::Value* dataValue = annotationMember(code, "data");
    if (!dataValue || !readData(*dataValue, data, dataIsBytes))
        return false;
    const Json::Value* symbologyValue = annotationMember(code, "symbology");
    if (!symbologyValue || !symbologyValue->isString())
        return false;
    symbology = symbologyFromString(symbologyValue->asString());

    // The optional readers leave their targets unchanged for absent members, so these resets must
    // come first; otherwise a reused object would keep numbers of its previous code.
    distance = -1;
    quadrilaterals.clear();
    xDimension = -1.0f;
    moduleCountX = moduleCountY = -1;
    std::optional<double> xDimensionValue;
    if (!readWholeNumber(code, "moduleCountX", moduleCountX) || !readWholeNumber(code, "moduleCountY", moduleCountY) ||
        !readOptionalNumber(code, "xDimension", xDimensionValue) || !readWholeNumber(code, "distance", distance))
        return false;
    if (xDimensionValue) {
        // Converting a double outside the float range is undefined, hence the clamp before the
        // cast: 1e300 becomes the largest float.
        constexpr double kLargest = std::numeric_limits<float>::max();
        xDimension = static_cast<float>(std::clamp(*xDimensionValue, -kLargest, kLargest));
    }

    // The kind is corners even when no quadrilaterals follow, so the empty list, not the kind,
    // shows that a code from JSON has no location.
    locationKind = BcAnnotatedLocationKind::corners;
    const Json::Value* quadrilateralsValue = annotationMember(code, "quadrilaterals");
    if (!quadrilateralsValue)
        return true;
    if (!quadrilateralsValue->isArray())
        return false;
    for (const Json::Value& corners : *quadrilateralsValue) {
        KbQuadrilateral<int> quadrilateral;
        if (!readQuadrilateral(corners, quadrilateral))
            return false;
        quadrilaterals.push_back(quadrilateral);
    }
    return true;
}

// x[k] and y[k] together form corner k, so callers must pass the corners in the record's order.
void BcAnnotatedBarcode::setCornersLocation(const std::array<int32_t, 4>& x, const std::array<int32_t, 4>& y) {
    quadrilaterals = {KbQuadrilateral<int>({x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}, {x[3], y[3]})};
    locationKind = BcAnnotatedLocationKind::corners;
}

// A line from (0, 100) to (200, 100) has the normal (0, 75) and becomes the corners (0, 25), (200,
// 25), (200, 175), (0, 175).
void BcAnnotatedBarcode::setLineLocation(KbVector2<int> start, KbVector2<int> end) {
    // The segment's normal, 0.375 of its length.
    const float ox = static_cast<float>(annotationTruncate((float(start.y) - float(end.y)) * 0.375f));
    const float oy = static_cast<float>(annotationTruncate((float(end.x) - float(start.x)) * 0.375f));
    const auto corner = [](KbVector2<int> point, float dx, float dy) {
        return KbVector2<int>{annotationTruncate(float(point.x) + dx), annotationTruncate(float(point.y) + dy)};
    };
    // Start supplies corners 0 and 3 and end corners 1 and 2, so the left and right edges are
    // centred on the line's two ends.
    quadrilaterals = {KbQuadrilateral<int>(corner(start, -ox, -oy), corner(end, -ox, -oy), corner(end, ox, oy),
                                           corner(start, ox, oy))};
    locationKind = BcAnnotatedLocationKind::scanLine;
}

// For a 640 by 480 image, hot spot (0.5, 0.5) and angle 0, along is 640 and across 120. The half
// vectors a = (320, 0) and b = (0, 60) around c = (320, 240) give corners from (0, 180) to (640,
// 300). Corners are not clipped to the image, so an off-centre hot spot can push them outside it.
void BcAnnotatedBarcode::setHotSpotLocation(KbVector2<float> hotSpot, int32_t imageWidth, int32_t imageHeight,
                                            float angle) {
    const float t = KbAngle(angle, KbAngle::kDegrees).radians();
    const float w = static_cast<float>(imageWidth);
    const float h = static_cast<float>(imageHeight);
    // The sums turn negative for some angles, at 180 degrees for instance; fabs keeps the extents
    // usable as lengths.
    const float along = std::fabs(w * std::cos(t) + h * std::sin(t));
    const float across = std::fabs(h * std::cos(t) - w * std::sin(t)) / 4.0f;
    // Both half vectors are rounded to whole pixels before they are combined, so opposite corners
    // lie symmetrically around c.
    const KbVector2<float> a{std::round(std::cos(t) * along / 2.0f), std::round(std::sin(t) * along / 2.0f)};
    const KbVector2<float> b{std::round(-std::sin(t) * across / 2.0f), std::round(std::cos(t) * across / 2.0f)};
    const KbVector2<float> c{static_cast<float>(annotationTruncate(w * hotSpot.x)),
                             static_cast<float>(annotationTruncate(h * hotSpot.y))};
    const auto corner = [](KbVector2<float> p) {
        return KbVector2<int>{annotationTruncate(p.x), annotationTruncate(p.y)};
    };
    quadrilaterals = {KbQuadrilateral<int>(corner(c - a - b), corner(c + a - b), corner(c + a + b), corner(c - a + b))};
    locationKind = BcAnnotatedLocationKind::hotSpot;
}

// front() on an empty list is undefined, and neither this method nor width() checks for it;
// callers test quadrilaterals first, as print() does.
void BcAnnotatedBarcode::leftRightMidpoints(KbVector2<int>& left, KbVector2<int>& right) const {
    const KbQuadrilateral<int>& q = quadrilaterals.front();
    left = midpoint(q[0], q[3]);
    right = midpoint(q[1], q[2]);
}

// Measured between midpoints already cut to whole pixels. It is a distance, not a pixel count: an
// upright box with x from 0 to 10 is 10 wide here, while bounds() reports 11.
float BcAnnotatedBarcode::width() const {
    KbVector2<int> left, right;
    leftRightMidpoints(left, right);
    return pointDistance(left, right);
}

void BcAnnotatedBarcode::topBottomMidpoints(KbVector2<int>& top, KbVector2<int>& bottom) const {
    const KbQuadrilateral<int>& q = quadrilaterals.front();
    top = midpoint(q[0], q[1]);
    bottom = midpoint(q[2], q[3]);
}

float BcAnnotatedBarcode::height() const {
    KbVector2<int> top, bottom;
    topBottomMidpoints(top, bottom);
    return pointDistance(top, bottom);
}

KbAngle BcAnnotatedBarcode::angle() const {
    if (quadrilaterals.empty())
        return KbAngle(0.0f, KbAngle::kDegrees);
    const KbQuadrilateral<int>& q = quadrilaterals.front();
    // Averaged in float instead of through midpoint(), which would drop half pixels and skew the
    // angle of small codes: y values 0 and 5 give 2.5 here, not 2.
    const float leftX = (float(q[0].x) + float(q[3].x)) * 0.5f;
    const float leftY = (float(q[0].y) + float(q[3].y)) * 0.5f;
    const float rightX = (float(q[1].x) + float(q[2].x)) * 0.5f;
    const float rightY = (float(q[1].y) + float(q[2].y)) * 0.5f;
    // Image y grows downward; the result runs from 0 up to half a turn.
    const float a = std::atan2(rightY - leftY, rightX - leftX);
    // Swapping the two ends does not change the result: a line falling at 45 degrees to the right
    // has a = 45 and gives 135, and read backwards a = -135 gives 135 too.
    return KbAngle(a > 0.0f ? KbAngle::kPi - a : -a, KbAngle::kRadians);
}

KbRectangle<int> BcAnnotatedBarcode::bounds() const {
    if (quadrilaterals.empty())
        return {-1, -1, 0, 0};
    // Starting from a real corner rather than from zero keeps the origin out of the box when the
    // code lies away from it.
    KbVector2<int> low = quadrilaterals.front()[0];
    KbVector2<int> high = low;
    for (const KbQuadrilateral<int>& quadrilateral : quadrilaterals)
        for (const KbVector2<int>& corner : quadrilateral.corners()) {
            low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
            high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
        }
    // The 1 makes both edges count: x from 10 to 19 is 10 wide. The difference is taken in 64 bits
    // because the full int range spans 4294967296 pixels, more than an int holds.
    return {low.x, low.y, annotationSaturate(int64_t{high.x} - low.x + 1),
            annotationSaturate(int64_t{high.y} - low.y + 1)};
}

void BcAnnotatedBarcode::print() const {
    std::cout << "\tData              : '" << data << "'" << std::endl;
    std::cout << "\tSymbology         : " << symbologyToIdentifier(symbology) << std::endl;
    // This return also guards width() below, which needs a quadrilateral.
    if (quadrilaterals.empty()) {
        std::cout << "\tLocation          : not annotated" << std::endl;
        return;
    }
    for (size_t i = 0; i < quadrilaterals.size(); ++i)
        std::cout << "\tLocation Polygon " << i << ": " << polygonToString(quadrilaterals[i]) << std::endl;
    std::cout << "\tLocation Bounds   : " << rectangleToString(bounds()) << std::endl;
    std::cout << "\tLocation Angle    : " << angle().degrees() << " deg" << std::endl;
    std::cout << "\tWidth             : " << width() << " px" << std::endl;
}
