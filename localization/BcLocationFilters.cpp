/*
 * Filters that edit a shared list of locations in place: two reorder it, one removes entries, and
 * one compares it with the list of the previous call. A list has to be set before a filter runs;
 * only the temporal filter accepts a missing one. That filter also keeps state between calls, so
 * its setLocations() belongs once before each run().
 */
#include "localization/BcLocationFilters.h"

#include "engine/BcBarcodeLocation.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Entry = std::shared_ptr<BcBarcodeLocation>;

// The right and bottom edges are exclusive: x = 10 with width 5 holds 10 to 14.
bool contains(const KbRectangle<int>& rect, KbVector2<int> p) {
    return p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.width && p.y < rect.y + rect.height;
}

// Scores a location up or down, kept in [0, 1].
void scaleScore(BcBarcodeLocation& location, float factor) {
    location.setScore(std::clamp(location.score() * factor, 0.0f, 1.0f));
}

}  // namespace

bool BcLocationFilterDistanceToPoint::run() {
    Locations& list = *locations_;
    // A negative count takes the whole list. Otherwise only the first n entries are sorted among
    // themselves, and the rest keep their places.
    const size_t n = maxCount_ < 0 ? list.size() : std::min(static_cast<size_t>(maxCount_), list.size());
    const auto squaredDistance = [this](const Entry& entry) {
        const KbVector2<int> d = entry->getCenter() - point_;
        return static_cast<int64_t>(d.x) * d.x + static_cast<int64_t>(d.y) * d.y;
    };
    std::sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n),
              [&](const Entry& a, const Entry& b) { return squaredDistance(a) < squaredDistance(b); });
    return true;
}

bool BcLocationFilterLikelihood::run() {
    std::sort(locations_->begin(), locations_->end(), [](const Entry& a, const Entry& b) { return a->score() > b->score(); });
    return true;
}

bool BcLocationFilterRectangle::run() {
    std::erase_if(*locations_, [this](const Entry& entry) {
        if (!contains(rect_, entry->getCenter()))
            return true;
        if (!cornersInside_)
            return false;
        for (size_t i = 0; i < 4; ++i)
            if (!contains(rect_, entry->corner(i)))
                return true;
        return false;
    });
    return true;
}

void BcLocationFilterTemporal::setLocations(std::shared_ptr<Locations> locations) {
    previous_ = current_;
    locations_ = std::move(locations);
    // Copies the list but shares its locations: entries added or removed later do not alter this
    // snapshot, while score changes do show in it. A location that run() carries over is therefore
    // not in it.
    current_ = locations_ ? std::make_shared<Locations>(*locations_) : nullptr;
}

bool BcLocationFilterTemporal::run() {
    if (!previous_ || !locations_ || previous_->empty())
        return true;
    bool firstMatched = false;
    for (size_t p = 0; p < previous_->size(); ++p) {
        const BcBarcodeLocation& before = *(*previous_)[p];
        for (const Entry& now : *locations_) {
            const KbVector2<int> d = before.getCenter() - now->getCenter();
            const float squared = static_cast<float>(static_cast<int64_t>(d.x) * d.x + static_cast<int64_t>(d.y) * d.y);
            if (std::abs(before.getAngle().degrees() - now->getAngle().degrees()) > maxAngleDifference_ ||
                squared > static_cast<float>(maxSquaredDistance_))
                continue;
            // Applied once per matching earlier location, so two matches raise 0.8 to about 0.88.
            scaleScore(*now, 1.05f);
            firstMatched = firstMatched || p == 0;
        }
    }
    const BcBarcodeLocation& first = *previous_->front();
    if (firstMatched || first.score() < 0.3f)
        return true;
    // A copy, so that lowering the score, say from 0.5 to 0.35, leaves the remembered location as
    // it was.
    auto kept = std::make_shared<BcBarcodeLocation>(first);
    scaleScore(*kept, 0.7f);
    locations_->push_back(std::move(kept));
    return true;
}
