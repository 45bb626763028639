#pragma once

#include "base/KbIImage.h"

#include <vector>

// The widths of boxCount box filters that together approximate a Gaussian of
// the odd kernel size, sigma = 0.3 * ((kernelSize - 1) * 0.5 - 1) + 0.8: the
// largest odd width wl whose boxes stay below the variance first, then wl + 2,
// as many of each as match the variance best. Empty for a count below 1.
std::vector<int> kbGaussianBoxWidths(int kernelSize, int boxCount);

// Blurs the intensities of the source into an 8-bit gray destination of the
// same size (which may be the source) with boxCount boxes along the rows, then
// the same boxes along the columns. False, with nothing written, for a count
// below 1 or a destination that does not fit.
bool kbGaussianBlurByBoxes(const KbIImage& source, int kernelSize, KbIImage& destination, int boxCount);
