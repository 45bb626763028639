#pragma once

#include "base/KbRectangle.h"
#include "localization/BcBarBlockChains.h"

#include <vector>

class BcTileMoments;
class KbIImage;

// Finds rows of bars one pixel wide with one pixel between them, at any angle, such as
// 4-state postal codes at a bar pitch of two pixels. Blur leaves such bars only a faint
// ripple near the highest frequency the pixels hold, which gradients taken over two
// pixels miss or turn towards the axes; second differences along four directions keep
// it. Blocks whose second differences are strong and far stronger one way than across
// are chained; a chain much longer than high along that way is taken again on the
// frame's pixels: the band where the ripple lies gives the code's direction, centre line
// and ends, which the blocks give only to a few pixels and degrees.
// `moments` are the area's (BcTileMoments): where they show most of it smooth, only the
// blocks that may hold bars are looked at closely.
std::vector<BcBarChain> bcFindFineBarChains(const KbIImage& image, const KbRectangle<int>& area,
                                            const BcTileMoments& moments);
