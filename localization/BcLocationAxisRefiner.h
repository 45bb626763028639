#pragma once

#include "base/KbGrayPixels.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <cstddef>

class BcBarcodeLocation;

// Refits a 1D location found on the shrunken working image to the frame itself:
// the bars' orientation from the gradients inside the location gives the reading
// direction, and a walk along that direction from the centre takes the ends out
// to the last bar edges before a gap wider than the code's own gaps.
class BcLocationAxisRefiner {
public:
    // A code's bars agree on one orientation; below this coherence of the structure
    // tensor a region is texture or several codes, and is left alone.
    static constexpr float defaultMinimumCoherence = 0.5f;

    // Reads and moves locations only inside area, in the image's pixels.
    BcLocationAxisRefiner(const KbIImage& image, const KbRectangle<int>& area,
                          float minimumCoherence = defaultMinimumCoherence);

    // False, and the location untouched, where the region shows no single bar
    // orientation or no edges along it.
    bool refine(BcBarcodeLocation& location) const;

private:
    using Point = KbVector2<float>;

    // Both inline: the tensor and the profiles ask them at every one of thousands of samples.
    float sample(Point p) const { return gray_.bilinear(p.x, p.y); }
    bool inside(Point p) const { return p.x >= left_ && p.y >= top_ && p.x < right_ && p.y < bottom_; }
    // Unit reading direction from the structure tensor of the gradients in the
    // rectangle; false where the orientations disagree.
    bool dominantDirection(Point center, Point along, Point across, float halfLength, float halfHeight,
                           Point& direction) const;
    // Narrows [entry, exit], shares of the way from start to end, to the part that lies
    // inside the bounds; false where none does.
    bool axisInside(Point start, Point end, float& entry, float& exit) const;
    // Mean intensity t pixels along direction from center over lines spread
    // across the location; inside false where a line leaves the frame.
    float profileMean(Point center, Point direction, float halfHeight, int t, bool& inside) const;

    KbGrayPixels gray_;
    // The image's bytes where it is gray-addressable, else nullptr, and the steps to a
    // pixel's right and lower neighbours.
    const unsigned char* bytes_;
    std::ptrdiff_t columnStep_;
    std::ptrdiff_t rowStep_;
    float minimumCoherence_;
    // The area's bounds, kept one pixel in for the gradient and sampling neighbours.
    float left_;
    float top_;
    float right_;
    float bottom_;
};
