#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbVector2.h"

#include <cstddef>
#include <deque>
#include <vector>

// Grows the 4-connected region of one bit value around a seed within a square
// window of a radius (Chebyshev distance from the seed), then, ring by ring,
// the regions of alternating value that enclose it. A step succeeds only when
// its region and the one-pixel ring around it stay inside the window and the
// image, so a region pixel may lie at most radius - 1 from the seed. After a
// failed step the boundary holds that step's partial state.
class KbGrowRegion {
public:
    // The matrix is borrowed and must outlive the grower.
    explicit KbGrowRegion(const KbBitMatrix& image) : image_(&image) {}

    // The visited mask is never built for a smaller radius than this, so that
    // later rings may reach further than the first region's window.
    void setMinimumRadius(size_t radius) { minimumRadius_ = radius; }

    // Grows the region of the seed's bit value; false when the seed lies
    // outside the image or the region is not enclosed within the radius.
    bool grow(KbVector2<int> seed, size_t radius);
    // Grows the region of the opposite value that surrounds the last one, from
    // its boundary; false when it is not enclosed within the radius, and for a
    // radius beyond the one the mask was built for by the last grow.
    bool growNextRing(size_t radius);

    // The region pixels that touch unvisited pixels of the other value, in the
    // order the last step found them.
    const std::vector<KbVector2<int>>& boundary() const { return boundary_; }
    // The bit value of the region grown last.
    bool color() const { return color_; }

private:
    bool flood();
    bool withinMask(KbVector2<int> p) const;
    KbVector2<int> maskPosition(KbVector2<int> p) const;

    const KbBitMatrix* image_;
    size_t minimumRadius_ = 0;
    KbVector2<int> seed_;
    size_t radius_ = 0;
    size_t maskRadius_ = 0;
    // The mask's half side: the mask radius, limited to what can reach the image.
    int maskHalf_ = 0;
    KbBitMatrix visited_;
    bool color_ = false;
    std::vector<KbVector2<int>> boundary_;
    std::deque<KbVector2<int>> work_;
};
