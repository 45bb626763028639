#pragma once

#include "base/KbGrayPixels.h"
#include "base/KbVector2.h"
#include "engine/BcILocationHeightRefiner.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

class KbIImage;

// Moves the top and bottom corners of a code's location along its short sides
// until a profile taken into the code no longer looks like the code; a new top or
// bottom side is taken only when both short sides agree on it.
class BcLocationHeightRefiner : public BcILocationHeightRefiner {
public:
    explicit BcLocationHeightRefiner(const KbIImage& image);

    void refine(BcBarcodeLocation& location, uint32_t symbology, bool readerFlag) override {
        refineLocation(location, symbology, readerFlag);
    }
    // False for a degenerate location, which keeps only its corners clamped into the image.
    bool refineLocation(BcBarcodeLocation& location, uint32_t symbology, bool readerFlag);

private:
    using Point = KbVector2<float>;
    using Corners = std::array<KbVector2<int>, 4>;
    // A refinement made on this image: a frame's results often hold one code twice, at one location.
    struct Refinement {
        Corners from;
        uint32_t symbology;
        bool readerFlag;
        Corners to;
        bool refined;
    };
    struct Segment {
        KbVector2<int> first;
        KbVector2<int> second;
    };
    enum class Mode { Grow, Pdf417, DataBarEnd };
    // The pixels a profile along a row or a column steps through, along that axis. They depend only on
    // where along the axis it starts: a walk across the bars takes dozens of profiles one line apart,
    // which all read the steps found for the first.
    struct AxisSteps {
        float start = NAN;
        Point direction;
        int samples = 0;
        int stride = 0;
        std::vector<int> pixels;
        // Whether the pixels run one way without a gap, as a profile of whole-pixel steps takes them:
        // a row's profile then sums runLength bytes from the lowest on, and each repeated pixel again.
        bool run = false;
        int lowest = 0;
        int runLength = 0;
        std::vector<int> repeated;
    };

    // Inline: profiles ask it at every sample. The pixel a point falls in truncates
    // towards zero: (-1, 0) falls in pixel 0.
    bool inside(Point p) const {
        return p.x > -1.0f && p.y > -1.0f && p.x < static_cast<float>(width_) && p.y < static_cast<float>(height_);
    }
    int meanAlongSegment(KbVector2<int> a, KbVector2<int> b) const;
    int profileMean(Point p, Point v) const;
    const std::vector<int>& axisSteps(Point p, Point v, int stride, bool alongRow) const;
    KbVector2<int> walkWhileSimilar(Point start, Point s, Point v, int k, bool returnPrevious, bool smooth) const;
    KbVector2<int> refineEnd(Point mid, Point dir, Point v, KbVector2<int> anchor, KbVector2<int> other,
                             float maxDistance) const;
    // centreLine: the unit direction from the start side's middle to the end side's.
    Point refineSegment(Segment& segment, bool flip, KbVector2<int> anchor, Mode mode, Point centreLine) const;
    bool refineCorners(BcBarcodeLocation& location, uint32_t symbology, bool readerFlag);

    // The image's pixels without a virtual call for each: profiles read thousands.
    KbGrayPixels pixels_;
    // The bytes of a plain gray image, else null: a profile along a row sums them in runs.
    const unsigned char* plainBytes_;
    int64_t plainStride_;
    int width_;
    int height_;
    int sampleStep_ = 0;
    int profileSamples_ = 0;
    float coarseStepLength_ = 0.0f;
    float agreementFactor_ = 0.25f;
    float pixelStrideFactor_ = 1.0f;
    float profileLengthFactor_ = 0.5f;
    float tolerance_ = 0.025f;
    float coarseDivisions_ = 30.0f;
    std::vector<Refinement> refinements_;
    mutable AxisSteps axisSteps_;
};
