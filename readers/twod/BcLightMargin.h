#pragma once

#include "base/KbImageGray8U.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <memory>

class KbIImage;

// A picture that is only the symbol, or a symbol cut by the frame's border, gives the binarizer
// and the finders no quiet zone on the side where the code meets the border. The picture's edge
// stands in for it: the region is read once more inside a light margin.

// Whether the region reaches a side of the image and is small enough to be read again: a region as
// large as a camera frame (a scan area over all of it) would cost a frame's reading once more.
bool bcRegionWantsLightMargin(const KbRectangle<int>& region, KbVector2<int> imageSize);

// The light margin added around a region of this size: wide enough for the quiet zone of a symbol
// that fills it.
int bcLightMarginFor(const KbRectangle<int>& region);

// The region's intensities with `margin` pixels on every side as light as the region's lightest
// tenth, into `out` (reused while its size fits).
void bcRegionWithLightMargin(const KbIImage& image, const KbRectangle<int>& region, int margin,
                             std::unique_ptr<KbImageGray8U>& out);
