#pragma once

#include "base/KbIImage.h"
#include "base/KbRectangle.h"

#include <memory>

// Decides whether a region of an image is sharp enough to read: the region is
// smoothed, equalised, and the 95th percentiles of its gradient magnitude and of
// its Laplacian response are compared with two thresholds. Keeps nothing between
// calls.
class KbSharpnessEstimator {
public:
    struct Result {
        bool sharp = false;
        // The measured 95th-percentile gradient magnitude, 0..255.
        int gradientPercentile = 0;
        // False when the region could not be measured; sharp is false then.
        bool valid = false;
    };

    KbSharpnessEstimator(int gradientThreshold, int laplacianThreshold)
        : gradientThreshold_(gradientThreshold), laplacianThreshold_(laplacianThreshold) {}

    // Sharp when either percentile reaches its threshold. A region (in pixels) that
    // leaves the image, or has neither width nor height, is not valid.
    Result isSharp(const std::shared_ptr<KbIImage>& image, const KbRectangle<int>& region) const;

private:
    int gradientThreshold_;
    int laplacianThreshold_;
};
