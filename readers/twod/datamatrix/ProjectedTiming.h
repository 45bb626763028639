#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/datamatrix/Version.h"

namespace zxing::datamatrix {

// The centre of module `index` of `count` modules filling `length` evenly.
inline float evenModuleCentre(int index, int count, float length) {
    return (float(index) + 0.5f) * length / float(count);
}

struct ProjectedSize {
    // Null when no size's timing modules alternate well enough to be read by.
    const Version* version = nullptr;
    // Of the size whose timing modules alternate best, the share of them that read in
    // alternation on the worse of its two timing sides.
    float agreement = 0;
};

// The symbol size whose timing modules, spaced evenly between the symbol's corners as the
// perspective `toImage` places them, alternate best on both timing sides. `toImage` maps the
// frame with the L's corner at (0, 0), the arm towards the columns' end along x up to `width`
// and the other arm along y up to `height`. Modules of a pixel and a half, on the far side of a
// symbol seen obliquely, merge in a traced count; at their true places most of them still read.
ProjectedSize sizeFromProjectedTiming(const BitMatrix& image, const PerspectiveTransform& toImage, float width,
                                      float height, bool inverted);
// As above, each timing module read from the grey the image was binarized from (`view` maps the
// image's points into its picture) against its neighbours along the side: where the
// binarization merged modules of a pixel and a half, their centres still differ in grey.
// Nothing when the view has no picture.
ProjectedSize sizeFromProjectedGreyTiming(const BcGrayView& view, const PerspectiveTransform& toImage, float width,
                                          float height, bool inverted);

} // namespace zxing::datamatrix
