#pragma once

#include "base/KbAngle.h"
#include "base/KbQuadrilateral.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"
#include "engine/BcSymbology.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

// How the location of an expected code was annotated.
enum class BcAnnotatedLocationKind : int32_t {
    corners = 0,
    scanLine = 1,
    hotSpot = 2,
    none = 3,
};

// One code that an annotated image is expected to hold. A record the loaders fill
// once; the geometry reads its location, whose corners 0 to 3 are top-left,
// top-right, bottom-right and bottom-left.
struct BcAnnotatedBarcode {
    std::string data;
    bool dataIsBytes = false;  // the annotation gave the data as byte values
    BcSymbology symbology = BcSymbology::none;
    std::vector<KbQuadrilateral<int>> quadrilaterals;  // image pixels
    int32_t distance = -1;                             // -1: not given
    float xDimension = -1.0f;                          // -1: not given
    BcAnnotatedLocationKind locationKind = BcAnnotatedLocationKind::none;
    int32_t moduleCountX = -1;  // -1: not given
    int32_t moduleCountY = -1;

    // Fills this code from an element of an annotation's "barcodes"; false when a
    // member is missing or of the wrong type. Never throws.
    bool fromJson(const Json::Value& code);

    // Each replaces the quadrilaterals by exactly one.
    void setCornersLocation(const std::array<int32_t, 4>& x, const std::array<int32_t, 4>& y);
    // The scan line widened by 0.375 of its length on each side.
    void setLineLocation(KbVector2<int> start, KbVector2<int> end);
    // A band across the whole image through the hot spot (relative to the image) at
    // the angle in degrees, a quarter of the image's extent across it.
    void setHotSpotLocation(KbVector2<float> hotSpot, int32_t imageWidth, int32_t imageHeight, float angle);

    // The midpoints of the first quadrilateral's left and right (top and bottom)
    // edges and their distance. The code must have a quadrilateral.
    void leftRightMidpoints(KbVector2<int>& left, KbVector2<int>& right) const;
    float width() const;
    void topBottomMidpoints(KbVector2<int>& top, KbVector2<int>& bottom) const;
    float height() const;

    // The reading direction of the first quadrilateral, 0 up to 180 degrees; 0
    // without a location.
    KbAngle angle() const;
    // The inclusive bounds of every corner; {-1, -1, 0, 0} without a location.
    KbRectangle<int> bounds() const;

    // The code's report on standard output.
    void print() const;
};
