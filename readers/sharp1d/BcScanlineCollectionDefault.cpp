/*
 * Turns one code location in one image into sampled scanlines and hands out subsets of them.
 * Construction turns a copy of the location to agree with the direction hint, places segments over
 * it and samples alternate ones; a call that needs the full set samples the rest in place. Success
 * marks are kept apart, keyed by scanline address, so luminance and added scanlines live in lists
 * whose nodes do not move. Selection filters by distance from the centre line, sorts around a
 * point, then splits by mark.
 */
#include "readers/sharp1d/BcScanlineCollectionDefault.h"

#include "base/KbImageYuvGeneric.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/sharp1d/BcScanlinePlacement.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColourPlaneEvery = 5;
constexpr float kExtensionFactor = 1.2f;
constexpr float kSpreadFactor = 1.0f;

// An unknown hint gives a zero vector, whose dot product is never negative, so such a location is
// not reversed.
KbVector2<float> hintDirection(int codeDirectionHint) {
    switch (codeDirectionHint) {
    case 0: // none
    case 1: // left to right
    case 6: // horizontal
        return {1.0f, 0.0f};
    case 2: // right to left
        return {-1.0f, 0.0f};
    case 3: // top to bottom
        return {0.0f, 1.0f};
    case 4: // bottom to top
    case 5: // vertical
        return {0.0f, -1.0f};
    default:
        return {0.0f, 0.0f};
    }
}

KbVector2<int> midpoint(const BcScanline& s) { return {(s.start().x + s.end().x) / 2, (s.start().y + s.end().y) / 2}; }

int distanceKey(const BcScanline& s, KbVector2<int> point) {
    const KbVector2<int> m = midpoint(s);
    const long long dx = static_cast<long long>(point.x) - m.x;
    const long long dy = static_cast<long long>(point.y) - m.y;
    // The squares are taken in 64 bits, and the cap is the largest float below 2^31, so converting
    // a far distance to int cannot overflow.
    return static_cast<int>(std::min(static_cast<float>(dx * dx + dy * dy), 2147483520.0f));
}

} // namespace

BcScanlineCollectionDefault::BcScanlineCollectionDefault(std::shared_ptr<KbIImage> image,
                                                         std::shared_ptr<BcBarcodeLocation> location,
                                                         int codeDirectionHint, int maxScanlines, int bandWidth)
    : image_(std::move(image)), location_(std::move(location)), codeDirectionHint_(codeDirectionHint),
      maxScanlines_(maxScanlines), bandWidth_(bandWidth),
      // Compared unsigned: a negative maximum gives 5.
      minScanlines_(static_cast<unsigned>(maxScanlines) < 5u ? maxScanlines : 5) {
    if (location_ == nullptr)
        return;
    // The reversal works on a copy because the caller's shared location, which location() returns,
    // must keep its direction.
    orientedLocation_ = std::make_shared<BcBarcodeLocation>(*location_);
    if (pointsAgainstHint(codeDirectionHint_, orientedLocation_->getDirection()))
        orientedLocation_->reverseDirection();
    build();
}

// A direction at right angles to the hint gives zero and counts as agreeing. For hint 3, (0, 1), a
// direction of (0, -1) gives -1 and is reversed.
bool BcScanlineCollectionDefault::pointsAgainstHint(int codeDirectionHint, const KbVector2<float>& direction) {
    return kbDot(direction, hintDirection(codeDirectionHint)) < 0.0f;
}

void BcScanlineCollectionDefault::build() {
    scanlines_.clear();
    skippedSampled_ = false;
    if (image_ == nullptr)
        return;
    std::vector<BcScanlineSegment> segments;
    // A negative maximum would turn into a huge size here.
    segments.reserve(static_cast<std::size_t>(std::max(maxScanlines_, 0)));
    const ScanlinePlacementParameters parameters{image_->width(), image_->height(), kExtensionFactor, kSpreadFactor,
                                                 true};
    computeParallelScanlineSegments(parameters, *orientedLocation_, minScanlines_, maxScanlines_, segments, true,
                                    static_cast<float>(spacing_));
    if (segments.empty())
        return;
    BcScanlineSamplingLinear sampler(image_.get(), bandWidth_);
    bool take = true;
    for (const BcScanlineSegment& segment : segments) {
        Waveform<unsigned char> samples;
        if (take)
            sampler.sample(segment, samples);
        // A skipped segment still gets its entry, without samples, so that placement order and the
        // alternation by position hold.
        scanlines_.emplace_back(samples, segment);
        take = !take;
    }
    addColourPlaneScanlines(segments);
}

// Replaces the entries that build() left without samples, at positions 1, 3, 5 and on; the flag
// makes later calls return at once.
void BcScanlineCollectionDefault::sampleSkippedScanlines() const {
    if (skippedSampled_ || scanlines_.empty())
        return;
    skippedSampled_ = true;
    BcScanlineSamplingLinear sampler(image_.get(), bandWidth_);
    bool skipped = false;
    for (BcScanline& s : scanlines_) {
        if (skipped) {
            Waveform<unsigned char> samples;
            sampler.sample(s.segment(), samples);
            // Assigning to the element keeps its list node, so pointers and marks keyed by its
            // address stay good.
            s = BcScanline(samples, s.segment());
        }
        skipped = !skipped;
    }
}

const std::list<BcScanline>& BcScanlineCollectionDefault::scanlines() const {
    sampleSkippedScanlines();
    return scanlines_;
}

void BcScanlineCollectionDefault::addColourPlaneScanlines(const std::vector<BcScanlineSegment>& segments) {
    if (!kbIsMultiPlaneType(image_->type()))
        return;
    const auto* frame = dynamic_cast<const KbImageYuvGeneric*>(image_.get());
    if (frame == nullptr)
        return;
    // The count runs on over the planes, so that each plane samples other segments.
    int k = 0;
    for (const KbImagePlane& plane : frame->planes().planes()) {
        if (plane.component == KbImageComponent::Y)
            continue;
        // The plane record maps full-frame coordinates to its samples, so the
        // segments apply unchanged.
        const KbImageYuvGeneric view(plane.width, plane.height, {plane}, {});
        BcScanlineSamplingLinear sampler(&view, bandWidth_);
        for (const BcScanlineSegment& segment : segments) {
            // With 51 segments the first chroma plane takes segments 0, 5, ... 50 and the second,
            // starting at k = 51, takes 4, 9, ... 49.
            if (k++ % kColourPlaneEvery != 0)
                continue;
            Waveform<unsigned char> samples;
            sampler.sample(segment, samples);
            colourPlaneScanlines_.emplace_back(samples, segment);
        }
    }
}

std::vector<const BcScanline*> BcScanlineCollectionDefault::everyOtherScanline() const {
    std::vector<const BcScanline*> chosen;
    chosen.reserve(scanlines_.size());
    bool take = true;
    // Walks the list directly, since scanlines() would trigger the sampling of the skipped half.
    for (const BcScanline& s : scanlines_) {
        if (take)
            chosen.push_back(&s);
        take = !take;
    }
    return chosen;
}

std::vector<const BcScanline*> BcScanlineCollectionDefault::centralScanlines() const {
    std::vector<const BcScanline*> chosen;
    if (orientedLocation_ == nullptr)
        return chosen;
    const float height = static_cast<float>(orientedLocation_->getHeight());
    // Half the ratio goes to either side: height 100 with ratio 0.6 admits offsets up to 30.
    const int limit = static_cast<int>(std::roundf(height * (centralRatio_ * 0.5f)));
    const KbVector2<int> centre = orientedLocation_->getCenter();
    const KbVector2<float> d = orientedLocation_->getDirection();
    for (const BcScanline& s : scanlines()) {
        // The signed comparison makes a negative maximum stop at once with nothing chosen.
        if (static_cast<long long>(chosen.size()) >= maxScanlines_)
            break;
        const KbVector2<int> m = midpoint(s);
        // The cross product gives, for a unit direction, the signed distance of the midpoint from
        // the line through the centre.
        const float offset = static_cast<float>(m.x - centre.x) * d.y - static_cast<float>(m.y - centre.y) * d.x;
        if (std::fabs(offset) <= static_cast<float>(limit))
            chosen.push_back(&s);
    }
    return chosen;
}

void BcScanlineCollectionDefault::sortScanlinesByDistance(std::vector<const BcScanline*>& scanlines,
                                                          KbVector2<int> point) const {
    // Equal distances may come out in any order, as std::sort is not stable.
    std::sort(scanlines.begin(), scanlines.end(), [point](const BcScanline* a, const BcScanline* b) {
        return distanceKey(*a, point) < distanceKey(*b, point);
    });
}

std::vector<const BcScanline*> BcScanlineCollectionDefault::selectScanlines(std::size_t count,
                                                                            KbVector2<int> point) const {
    std::vector<const BcScanline*> central = centralScanlines();
    const KbVector2<int> reference =
        (point.x < 0 || point.y < 0) && orientedLocation_ != nullptr ? orientedLocation_->getCenter() : point;
    sortScanlinesByDistance(central, reference);
    std::vector<const BcScanline*> chosen;
    // Two passes over the sorted list keep the nearest first within each group: with squared
    // distances 1, 4 and 9 and only the last marked, a count of 2 gives 9, then 1.
    for (const bool marked : {true, false})
        for (const BcScanline* s : central) {
            if (chosen.size() >= count)
                return chosen;
            if (isSuccessful(s) == marked)
                chosen.push_back(s);
        }
    return chosen;
}

// Marks on luminance scanlines do not show here: the mark must be set on the pointer that
// addScanline() returned.
std::vector<const BcScanline*> BcScanlineCollectionDefault::successfulScanlines(std::size_t count) const {
    std::vector<const BcScanline*> chosen;
    for (const BcScanline& s : addedScanlines_) {
        if (chosen.size() >= count)
            break;
        if (isSuccessful(&s))
            chosen.push_back(&s);
    }
    return chosen;
}

const BcScanline* BcScanlineCollectionDefault::addScanline(const BcScanline& scanline) {
    return appendScanlineCopy(addedScanlines_, scanline);
}

const BcScanline* BcScanlineCollectionDefault::appendScanlineCopy(std::list<BcScanline>& list,
                                                                  const BcScanline& scanline) {
    // Appending to a list leaves earlier nodes in place, so pointers returned before stay valid.
    list.push_back(scanline);
    return &list.back();
}

void BcScanlineCollectionDefault::markSuccessful(const BcScanline* scanline) { setUseCount(scanline, 1); }

// Overwrites the count instead of adding to it; zero or less takes the mark away.
void BcScanlineCollectionDefault::setUseCount(const BcScanline* scanline, int count) { useCounts_[scanline] = count; }

bool BcScanlineCollectionDefault::isSuccessful(const BcScanline* scanline) const {
    // An address that was never marked counts as unsuccessful, and the lookup adds no entry for
    // it.
    const auto found = useCounts_.find(scanline);
    return found != useCounts_.end() && found->second > 0;
}
