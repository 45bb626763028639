#pragma once

#include "base/KbVector2.h"

#include <span>

struct KbEllipse {
    float centerX = 0;
    float centerY = 0;
    // The major axis direction plus 90 degrees, made non-negative.
    float angleDegrees = 0;
    float majorDiameter = 0;
    float minorDiameter = 0;
};

// Estimates an ellipse from the points of a closed contour given in order
// around it: the centre is their mean, the axes are the smoothed diameters
// whose lengths differ most from the diameters a quarter turn away. False
// (ellipse untouched) for an empty contour.
bool kbFitEllipseToContour(std::span<const KbVector2<float>> contour, KbEllipse& ellipse);
