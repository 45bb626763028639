#pragma once

#include "base/KbImageRGB8U.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <memory>

struct BcStrengthMatrix;

// Renderings of the localizer's per-cell images for inspection, each a new
// 4-channel image in the ARGB layout.

// Every value v as the gray (v, v, v), alpha 0.
std::shared_ptr<KbImageRGB8U> grayDebugImage(const KbIImage& image);
// Every orientation bin b of n as the opaque, fully saturated hue b / n of a turn.
std::shared_ptr<KbImageRGB8U> orientationDebugImage(const KbIImage& image, int bins);
// The image converted as it is (a mask stays black and white, opaque).
std::shared_ptr<KbImageRGB8U> convertDebugImage(const KbIImage& image);
// One pixel per cell of the finest grid, the cell's strength as gray, alpha 0.
std::shared_ptr<KbImageRGB8U> matrixDebugImage(const BcStrengthMatrix& matrix);
// Every claim value v (0 unclaimed, else the claiming level) of n levels as the
// opaque hue v / n x 255 degrees.
std::shared_ptr<KbImageRGB8U> colorizeClaimImage(const KbIImage& claims, int levels);
// A frame-sized image, black and transparent outside the search area, with the
// per-cell image stretched over the search area.
std::shared_ptr<KbImageRGB8U> placeDebugImage(const KbIImage& image, const KbRectangle<int>& searchArea,
                                              KbVector2<int> frameSize);
