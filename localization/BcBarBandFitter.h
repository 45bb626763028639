#pragma once

#include "base/KbGrayPixels.h"
#include "base/KbRectangle.h"
#include "localization/BcBarBlockChains.h"

#include <cstddef>
#include <optional>
#include <vector>

class KbIImage;

// Fits a row of fine bars found roughly to the frame's pixels. The squared second
// difference along the row, smoothed along its bars, holds the bars' ripple and little of
// the noise's: the band where it lies gives the row's direction (its long axis, as the
// row is far longer than high), its centre line, its height (the rows where the ripple
// stands out from that beside the band) and its ends (where the ripple, above that beside
// the band, stops for longer than a code's gaps). Each fit centres the next window on the
// band the last one found.
class BcBarBandFitter {
public:
    // Reads only inside area, in the image's pixels.
    BcBarBandFitter(const KbIImage& image, const KbRectangle<int>& area);

    // The band the chain lies on, or nothing where no band of ripple as long and thin as
    // a code is there.
    std::optional<BcBarChain> fit(BcBarChain chain) const;

    // One pixel of the window around a band: where it lies along and across, and its ripple.
    struct Sample {
        float along;
        float across;
        float x;
        float y;
        float ripple;
    };

private:
    using Point = KbVector2<float>;

    // The ripple's samples reach up to this far from a pixel, and one pixel further for
    // their bilinear weights.
    static constexpr int kRippleReach = 2;
    static constexpr int kRippleKernelSide = 2 * kRippleReach + 1;
    // One term of the ripple: a pixel at `offset` bytes from the pixel sampled, and its weight.
    struct RippleTap {
        std::ptrdiff_t offset;
        float weight;
    };
    using RippleKernel = std::vector<RippleTap>;
    // Grey rows of the image, each `stride` bytes after the one above: the image's own
    // where it is plain grey, else a copy of the rows a window reads.
    struct GrayRows {
        const unsigned char* firstRow;
        int first;
        std::ptrdiff_t stride;

        const unsigned char* at(int x, int y) const { return firstRow + (y - first) * stride + x; }
    };

    static RippleKernel rippleKernel(Point along, std::ptrdiff_t stride);
    static float rippleAt(const unsigned char* pixel, const RippleKernel& kernel);
    static void addRipples(const unsigned char* rowPixels, const RippleKernel& kernel, Sample* row, size_t count);
    // Rows y0 to y1 - 1, copied to `copy` where the image is not plain grey.
    GrayRows rows(int y0, int y1, std::vector<unsigned char>& copy) const;
    // The window's samples go to `samples`; `copy` holds the rows it reads where needed.
    void window(const BcBarChain& chain, std::vector<Sample>& samples, std::vector<unsigned char>& copy) const;
    std::optional<BcBarChain> withEnds(BcBarChain chain, const std::vector<Sample>& samples) const;

    const KbIImage& image_;
    KbGrayPixels gray_;
    bool plain_;
    int left_;
    int top_;
    int right_;
    int bottom_;
};
