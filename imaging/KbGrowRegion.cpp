/*
 * Flood-fills a bit region breadth first from a seed and then the regions around it, one per call.
 * The visited mask, the boundary and the current colour carry over between steps: grow resets
 * them, and growNextRing continues from the boundary of a step that succeeded.
 */
#include "imaging/KbGrowRegion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool insideImage(const KbBitMatrix& image, KbVector2<int> p) {
    return p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height;
}

}  // namespace

bool KbGrowRegion::grow(KbVector2<int> seed, size_t radius) {
    seed_ = seed;
    radius_ = radius;
    maskRadius_ = std::max(minimumRadius_, radius);
    // Every image pixel lies within the larger image side of a seed inside it,
    // so a wider mask would only hold bits that are never visited.
    const auto reach = static_cast<size_t>(std::max(image_->width, image_->height));
    maskHalf_ = static_cast<int>(std::min(maskRadius_, reach));
    // A half side of 10 gives a 21 x 21 mask with the seed at (10, 10).
    visited_ = KbBitMatrix(2 * maskHalf_ + 1, 2 * maskHalf_ + 1);
    visited_.set(maskHalf_, maskHalf_);
    boundary_.clear();
    work_.clear();
    if (!insideImage(*image_, seed))
        return false;
    color_ = image_->get(seed.x, seed.y);
    work_.push_back(seed);
    return flood();
}

bool KbGrowRegion::growNextRing(size_t radius) {
    if (radius > maskRadius_)
        return false;
    radius_ = radius;
    color_ = !color_;
    // The old boundary must be copied before flood clears it. These pixels are already visited, so
    // they only serve to reach neighbours of the new colour.
    work_.assign(boundary_.begin(), boundary_.end());
    return flood();
}

bool KbGrowRegion::withinMask(KbVector2<int> p) const {
    // Subtracting in 64 bits keeps distant coordinates from overflowing int.
    return std::abs(int64_t{p.x} - seed_.x) <= maskHalf_ && std::abs(int64_t{p.y} - seed_.y) <= maskHalf_;
}

// Valid only for points that pass withinMask; with a half side of 10, a pixel 3 left of the seed
// maps to column 7.
KbVector2<int> KbGrowRegion::maskPosition(KbVector2<int> p) const {
    return {p.x - seed_.x + maskHalf_, p.y - seed_.y + maskHalf_};
}

bool KbGrowRegion::flood() {
    boundary_.clear();
    constexpr KbVector2<int> kNeighbours[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!work_.empty()) {
        const KbVector2<int> p = work_.front();
        work_.pop_front();
        bool touchesOther = false;
        for (const KbVector2<int> step : kNeighbours) {
            const KbVector2<int> q = p + step;
            const auto distance = static_cast<uint64_t>(
                std::max(std::abs(int64_t{q.x} - seed_.x), std::abs(int64_t{q.y} - seed_.y)));
            // These tests guard the image and mask reads below. A single neighbour out of reach
            // ends the step, as the region is then not enclosed.
            if (!insideImage(*image_, q) || !withinMask(q) || distance > radius_)
                return false;
            const KbVector2<int> m = maskPosition(q);
            if (visited_.get(m.x, m.y))
                continue;
            if (image_->get(q.x, q.y) == color_) {
                // Marking on queueing, not on removal, keeps a pixel with several region
                // neighbours from entering the queue twice.
                visited_.set(m.x, m.y);
                work_.push_back(q);
            } else {
                touchesOther = true;
            }
        }
        if (touchesOther)
            boundary_.push_back(p);
    }
    return true;
}
