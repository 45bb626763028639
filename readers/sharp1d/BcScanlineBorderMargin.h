#pragma once

#include "imaging/BcScanline.h"

#include <optional>

// A picture cut close to a code shows no quiet zone where the code reaches its edge.
// Where a scanline leaves the picture, the picture is taken to go on light: a copy
// of the scanline is extended beyond that end with the scanline's light level, one
// pixel per sample, so that positions on it still map to image points. None when
// both ends lie inside the picture.
std::optional<BcScanline> extendBeyondImageBorder(const BcScanline& scanline, int imageWidth, int imageHeight);
