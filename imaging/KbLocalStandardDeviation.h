#pragma once

#include "base/KbIImage.h"

// The population standard deviation of the intensities in a window around
// every pixel, rounded, into an 8-bit gray output of the input's size. The
// window of (x, y) covers windowWidth columns from x + 1 - (windowWidth + 1) / 2
// and windowHeight rows likewise, the image's border repeated beyond its
// edges. False, with nothing written, for a window side below 1, a window of
// more than 2^23 pixels, or an output that does not fit.
bool kbLocalStandardDeviation(int windowWidth, int windowHeight, const KbIImage& input, KbIImage& output);
