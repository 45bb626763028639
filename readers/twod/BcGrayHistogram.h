#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbIImage.h"
#include "base/KbRectangle.h"

#include <vector>

// A grey-level histogram of an image region, for thresholding the dots of DotCode.
struct BcGrayHistogram {
    std::vector<int> bins;
    int total = 0;
};

// The 256-bin histogram of the region clipped to the image; with elliptic, only the
// pixels of the ellipse inscribed in the (unclipped) region count.
void regionHistogram(const KbIImage& image, const KbRectangle<int>& region, BcGrayHistogram& out, bool elliptic);
// The elliptic histogram of the square of side 2 * halfSize around the image centre.
void regionHistogramCentered(BcGrayHistogram& out, const KbIImage& image, int halfSize);
// Thresholds the whole image at the grey level below which `fraction` of the
// histogram lies (above which, with invert) into out, which has at least the
// image's size: set below the threshold, or above it with invert.
void histogramPercentileThreshold(const BcGrayHistogram& histogram, const KbIImage& image, bool invert,
                                  KbBitMatrix& out, float fraction);
