#pragma once

#include "base/KbPolygon.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <string>

// The texts of the annotation reports.

// "(x, y)"
std::string pointToString(KbVector2<int> point);
// "[" the corners' point texts joined by ", " "]"; "[]" without corners.
std::string polygonToString(const KbPolygon<int>& polygon);
// "Position (x, y), Size (width, height)"
std::string rectangleToString(const KbRectangle<int>& rectangle);
