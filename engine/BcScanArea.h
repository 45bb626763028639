#pragma once

#include "base/KbRectangle.h"

#include <cstdint>

class BcBarcodeLocation;

// A relative rectangle is restricted when it leaves out part of the frame.
bool isRestrictedArea(const KbRectangle<float>& area);

// The area inside the unit square: each value clamped to [0, 1] (NaN becomes 0), then
// width and height cut so that the area ends at the frame's edge.
KbRectangle<float> clampArea(KbRectangle<float> area);

// The relative area in pixels of a width x height frame, inside the frame.
KbRectangle<int> areaInPixels(const KbRectangle<float>& area, int width, int height);

// The 1D scan area as it is read: along the hinted reading direction at most 1/1.2 of
// the frame, centred on the area, so that a code that fills it keeps quiet zones.
KbRectangle<float> narrowed1dArea(KbRectangle<float> area, int32_t direction);

// The quadrilateral that reads the relative area in the given code direction hint, in
// pixels of a width x height frame; every corner lies on a pixel of the frame.
BcBarcodeLocation scanAreaLocation(const KbRectangle<float>& area, int32_t direction, int width, int height);

// Moves every corner onto the nearest pixel of a width x height frame.
void clipToImage(BcBarcodeLocation& location, int width, int height);
