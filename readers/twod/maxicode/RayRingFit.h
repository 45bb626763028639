#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace zxing::maxicode {

// The four axis ends (in the order and turn of pointOnCircle's angles, 90 degrees apart) of
// the ellipse fitted about the centre to where rays in many directions, reaching so far,
// leave the last light pixel before the given change of colour. Only rays that cross rings
// of about even width count, and those far off the fit are left out; nothing when too few
// remain. Unlike a traced border the fit survives a ring broken or joined to print in places.
std::optional<std::vector<KbVector2<float>>> fitRingBorderFromRays(const BitMatrix& image, KbVector2<float> centre,
                                                                   int transition, float reach);

// The four axis ends, as fitRingBorderFromRays gives them, of the ellipse about the centre
// through the points at these offsets from it: fitted to those near the median radius, then
// again to those near the first fit. Nothing when fewer than leastKept points remain.
std::optional<std::vector<KbVector2<float>>> fitEllipseAbout(KbVector2<float> centre,
                                                             const std::vector<KbVector2<float>>& offsets,
                                                             size_t leastKept);

} // namespace zxing::maxicode
