#pragma once

#include "base/KbRectangle.h"
#include "engine/BcBarcodeLocation.h"

// The part of the image the sharp 2D reader binarizes for a location.
struct BcReadRegion {
    KbRectangle<int> rect;
};

// The bounding box of the location, enlarged by `enlargement` for a scored location,
// lengthened by a tenth at both ends for a 1D location, clamped to the image; a square of the image's short
// side around the location's centre when the location is as large as the image.
BcReadRegion bcComputeReadRegion(KbVector2<int> imageSize, const BcBarcodeLocation& location, float enlargement);
