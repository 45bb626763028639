#pragma once

#include "base/KbVector2.h"

#include <cstdint>
#include <vector>

class BcBarcodeLocation;

// Where a scanline found a code's start or end. Unconfirmed points join a fitted
// line only when they lie near it.
struct BcEdgePoint {
    KbVector2<float> point;
    bool confirmed = true;
};

// Tolerances of the side fit, as fractions of the distance D between the mean
// start and the mean end point along the reading direction.
struct BcLocationSideFitSettings {
    float nearLineFactor = 0.05f;
    float fitResidualFactor = 0.05f;
    // Points each side needs for the final fit.
    uint64_t minPoints = 3;
};

// Rebuilds the location between a line fitted through the start points and one
// through the end points, both sides as long as the mean fitted length. Returns
// 1 and sets `success` when the location was replaced; otherwise the location is
// unchanged and the result 0.
int fitLocationSidesToEdgePoints(const BcLocationSideFitSettings& settings, const std::vector<BcEdgePoint>& startPoints,
                                 const std::vector<BcEdgePoint>& endPoints, BcBarcodeLocation& location,
                                 bool& success);
