#pragma once

#include "base/KbVector2.h"
#include "readers/sharp1d/BcIScanlineSamplingStrategy.h"

#include <span>

class KbIImage;

// Samples segments of an image as the mean of a band of bandWidth (1, 3, 5, 7
// or 11) pixels across them: whole rows or columns along rows and columns,
// bilinear interpolation along oblique segments. Points outside the image take
// the nearest border pixels. Gray-addressable images are read from memory, all
// others pixel by pixel; both give the same samples.
class BcScanlineSamplingLinear : public BcIScanlineSamplingStrategy {
public:
    // The image is not owned and must outlive the sampler.
    BcScanlineSamplingLinear(const KbIImage* image, int bandWidth);

    // Each replaces `out` with a new buffer of the samples; any other band
    // width leaves `out` untouched, an image without pixels makes it empty.
    void sampleVertical(int x, int y0, int y1, Waveform<unsigned char>& out) override;
    void sampleHorizontal(int y, int x0, int x1, Waveform<unsigned char>& out) override;
    void sampleSegment(const BcScanlineSegment& segment, Waveform<unsigned char>& out) override;

    // The bilinear sample at (x, y), 0 to 255.
    int interpolateBilinear(float x, float y) const;
    // The bilinear sample at each point into the value of the same index, as the single
    // sample gives it; the image is looked at once for all of them, not per point.
    void interpolateBilinear(std::span<const KbVector2<float>> points, std::span<float> values) const;

private:
    const KbIImage* image_;
    int bandWidth_;
};
