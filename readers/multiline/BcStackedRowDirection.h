#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <optional>

class KbIImage;

// The unit direction the rows of a stacked code run in within an area of the image:
// the mean orientation of the luminance gradients, each counted at twice its angle so
// that the two edges of a bar agree. A row holds far more bar edges than row edges, so
// the mean runs across the bars whatever way the area itself was found. None when the
// area, clipped to the image, holds no edges or no single orientation.
std::optional<KbVector2<float>> stackedRowDirection(const KbIImage& image, const KbRectangle<int>& area);
