#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/maxicode/Detector.h"

#include <optional>

namespace zxing::maxicode {

// The bull's-eye refitted in the grey picture the matrix was binarized from. At two pixels a
// module its rings are about a pixel wide: the binarization joins them to print and to one
// another, so a border traced there lies off the ring. In the grey the rings still show as
// an even wave through the centre: along diameters in many directions the centre's offset and
// the pixels per module that lay the rings' light and dark widths best on the grey are fitted,
// and the ellipse through the ring border they put on each diameter is the ring. Positions
// are in the matrix, as the rough bull's-eye's; nothing where the view has no picture or too
// few diameters show the rings clearly.
std::optional<BullsEye> fitBullsEyeInGrey(const BcGrayView& view, const BullsEye& rough);
// The same round a centre in the picture (in pixel edges) whose rings' size is not known, for
// modules of one to three and a half pixels.
std::optional<BullsEye> fitBullsEyeInGreyAt(const BcGrayView& view, KbVector2<float> centre);

} // namespace zxing::maxicode
