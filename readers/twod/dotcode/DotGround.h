#pragma once

#include "base/KbImageGray8U.h"
#include "base/KbRectangle.h"

#include <vector>

// Tells a symbol's dots from the specks of noisy ground. A speck passes the dot level
// only where the ground itself lies within about the noise's spread of that level; a
// symbol's dots lie on a label clearly lighter than their level (darker, for light dots).

// The median difference between horizontally neighbouring pixels: about the noise's
// standard deviation, as edges stay fewer than half of all neighbours.
int kbNeighbourDifference(const KbImageGray8U& image);

// Drops the boxes whose surroundings are not mostly lighter than ground (darkDots) or
// darker than it (light dots): more than half the pixels of the box grown by reach on
// each side (every step-th pixel per axis). A majority, not the mean, so that dense dots
// round a symbol's dot leave it its label.
void kbKeepDotsOnClearGround(const KbImageGray8U& image, bool darkDots, int ground, int reach, int step,
                             std::vector<KbRectangle<float>>& boxes);
