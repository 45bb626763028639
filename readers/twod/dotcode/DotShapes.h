#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <vector>

// The boxes of dot shape, those a single pixel across (thin) and the thicker ones, with
// the sums of their centres (and of the thin ones' squared distances from the origin).
struct DotShapes {
    int thin = 0, thick = 0;
    KbVector2<double> thinSum, thickSum;
    double thinSquares = 0;
};

// Boxes no longer than maxSize and less elongated than maxAspect count as dots.
DotShapes countDotShapes(const std::vector<KbRectangle<float>>& boxes, int maxSize, float maxAspect);

// How far the thick dots' centroid lies from the thin dots', in the thin dots' spread
// (root mean square distance from their centroid); 0 without both kinds. A symbol seen
// obliquely keeps its thick dots on the near side; specks of texture mix both kinds.
double thickApartFromThin(const DotShapes& shapes);

// The area that the thin dots cover: that of the rectangle whose evenly spread points
// scatter as much about their centroid (six times the mean squared distance); 0 without
// thin dots. Specks of texture cover the whole region, a symbol's dots only its own part.
double thinDotCloudArea(const DotShapes& shapes);
