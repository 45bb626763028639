#pragma once

#include "readers/twod/BcGrayView.h"

#include <optional>
#include <vector>

// The two timing patterns of a Micro QR symbol followed in the grey picture from its finder's
// corner modules. At a pixel and a half per module a binarization joins a timing pattern's dark
// modules, while in the grey each of them stays a dip between lighter neighbours.
struct BcMicroQrGreyTiming {
    // Finder corner the symbol's top-left lies at, as an index into the finder's corner lists.
    int corner = 0;
    // Matrix points of the centres of the timing patterns' dark modules past the finder, the
    // row's at modules (8, 0), (10, 0), ... and the column's at (0, 8), (0, 10), ...
    std::vector<KbVector2<float>> row;
    std::vector<KbVector2<float>> column;
};

// inner and outer: a finder's four corners on the outer border of its white ring and of its
// dark ring, in matrix points, in the same order round the finder. Gives the corner whose two
// timing patterns hold equally many dark modules, the most of any corner; none where no
// corner has two such patterns or the grid would be mirrored.
std::optional<BcMicroQrGreyTiming> bcFindMicroQrTimingInGrey(const BcGrayView& view, KbVector2<float> centre,
                                                             const std::vector<KbVector2<float>>& inner,
                                                             const std::vector<KbVector2<float>>& outer);
