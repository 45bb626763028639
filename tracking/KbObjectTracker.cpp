/*
 * Follows objects from frame to frame and tells the callbacks what becomes of them. An update
 * predicts the known objects, drops the expired ones, matches the new trackables to the rest at
 * the lowest total cost, then corrects the matched objects and creates new ones for the other
 * trackables. The order matters: costs read the predicted centres, and unmatched objects can be
 * told apart only after the corrections. The smoothed frame interval is shared by prediction,
 * correction and the look-ahead.
 */
#include "tracking/KbObjectTracker.h"

#include "base/KbAssignment.h"
#include "base/KbMatrix.h"
#include "tracking/KbObjectTrackerCallbacks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace {

// Stands in for a zero interval in the smoothing, so the smoothed value stays above zero when the
// clock stands still.
constexpr float kSmallestInterval = 0x1p-23f;
constexpr float kIntervalSmoothing = 0.5f;
constexpr float kHorizonFactor = 0.125f;
constexpr float kShortestHorizon = 0.075f;
constexpr float kLongestHorizon = 0.15f;
constexpr float kHorizonIntervalMultiplier = 2.0f;
constexpr float kMismatchPenalty = 2.5f;
// In the hundredths pairCost returns: 100 * 2.5 = 250. One full penalty therefore already costs as
// much as staying unmatched and rules a pair out.
constexpr int32_t kUnmatchedCost = static_cast<int32_t>(100 * kMismatchPenalty);
constexpr float kCentreDistanceLimit = 0.5f;
constexpr float kFirstSidePairLimit = 0.25f;
constexpr float kSecondSidePairLimit = 0.5f;
constexpr float kLostWithIdentifierCost = 0.25f;
constexpr float kLostWithoutIdentifierCost = 0.5f;
constexpr float kPendingCost = 1.0f;

struct SidePairs {
    float a;
    float b;
};

// Averages opposite sides, which evens out perspective: sides of 42, 20, 38 and 20 give a = 40 and
// b = 20.
SidePairs sidePairs(const KbPolygon<int>& c) {
    return {(kbCornerDistance(c[0], c[1]) + kbCornerDistance(c[2], c[3])) / 2.0f,
            (kbCornerDistance(c[1], c[2]) + kbCornerDistance(c[3], c[0])) / 2.0f};
}

// A relative change beyond its limit costs the full penalty; so does one that cannot be
// measured because the object has shrunk to a point (a zero divisor gives inf or NaN).
float penalised(float change, float limit) { return change <= limit ? change : kMismatchPenalty; }

// What the cost reads of a trackable, read once per frame rather than once per pair.
struct Measured {
    KbVector2<int> centre;
    SidePairs sides;
    KbVector2<float> direction;
    uint8_t kind;
    std::string identifier;
};

Measured measure(const KbITrackable& trackable) {
    const KbQuadrilateral<int> corners = trackable.getCorners();
    KbVector2<float> sum;
    for (std::size_t k = 0; k < 4; ++k) {
        sum.x += static_cast<float>(corners[k].x);
        sum.y += static_cast<float>(corners[k].y);
    }
    // The centre is the mean of the corners in whole pixels. Only the low byte of the kind is
    // kept, and pairCost treats 0 as unknown.
    return {{kbTruncateToInt(sum.x / 4.0f), kbTruncateToInt(sum.y / 4.0f)},
            sidePairs(corners),
            trackable.getDirection(),
            static_cast<uint8_t>(trackable.getKind() & 0xff),
            trackable.getIdentifier()};
}

// What the cost reads of an object after this frame's prediction.
struct Followed {
    // A reference into the tracker's map, so a Followed must not outlive a change to that object's
    // entry.
    const KbTrackedObject& object;
    KbVector2<int> centre;
    SidePairs sides;
};

Followed follow(const KbTrackedObject& object) {
    return {object, object.predictedCentre(), sidePairs(object.corners())};
}

int32_t pairCost(const Followed& followed, const Measured& measured) {
    const KbTrackedObject& object = followed.object;
    const SidePairs& sides = followed.sides;
    const float size = (sides.a + sides.b) / 2.0f;
    float total = penalised(kbCornerDistance(followed.centre, measured.centre) / size, kCentreDistanceLimit);
    total += penalised(std::fabs(measured.sides.a - sides.a) / sides.a, kFirstSidePairLimit);
    total += penalised(std::fabs(measured.sides.b - sides.b) / sides.b, kSecondSidePairLimit);
    // The absolute value makes opposite directions as good as equal ones. For unit vectors the
    // cost grows to the full penalty at a right angle.
    const float alignment = std::fabs(kbDot(measured.direction, object.direction()));
    total += std::isfinite(alignment) ? kMismatchPenalty * (1.0f - alignment) : kMismatchPenalty;

    // Tracked and coasting objects add nothing, so they win over a pending or lost object that
    // fits equally well.
    switch (object.state()) {
    case KbTrackedObject::State::Pending:
        total += kPendingCost;
        break;
    case KbTrackedObject::State::Lost:
        total += object.identifier().empty() ? kLostWithoutIdentifierCost : kLostWithIdentifierCost;
        break;
    default:
        break;
    }
    // An unknown kind or an empty identifier on either side is no evidence against the pair; only
    // two known, different values are penalised.
    if (object.kind() != 0 && measured.kind != 0 && object.kind() != measured.kind)
        total += kMismatchPenalty;
    if (!object.identifier().empty() && !measured.identifier.empty() && object.identifier() != measured.identifier)
        total += kMismatchPenalty;
    return kbTruncateToInt(total * 100.0f);
}

} // namespace

// A null argument is replaced by a default callbacks object, so the other methods call it without
// checking.
KbObjectTracker::KbObjectTracker(std::shared_ptr<KbObjectTrackerCallbacks> callbacks)
    : model_(std::make_unique<KbTrackingModel>()),
      callbacks_(callbacks ? std::move(callbacks) : std::make_shared<KbObjectTrackerCallbacks>()) {
    objects_.max_load_factor(1.0f);
}

void KbObjectTracker::update(const Trackables& trackables, float interval) {
    // A missing or backward clock gives no motion rather than poisoning every state.
    const float dt = std::isfinite(interval) && interval > 0.0f ? interval : 0.0f;
    const float d = dt == 0.0f ? kSmallestInterval : dt;
    // The first interval after construction or reset is taken as it is; later ones are averaged
    // half and half, so 0.04 followed by 0.02 gives 0.03.
    smoothedInterval_ = smoothedInterval_ < kSmallestInterval
                            ? d
                            : d * (1.0f - kIntervalSmoothing) + smoothedInterval_ * kIntervalSmoothing;
    const float s = smoothedInterval_;

    for (auto& [id, object] : objects_)
        object.predict(dt, s);
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (it->second.state() != KbTrackedObject::State::Expired) {
            ++it;
            continue;
        }
        // Reported before erasing, because the id is read from the entry that erase destroys.
        callbacks_->onObjectRemoved(it->first);
        it = objects_.erase(it);
    }

    // Settled for the whole frame before any object is created, so an object made for one
    // trackable cannot be matched to a later one of the same frame.
    const std::vector<uint32_t> assigned = assign(trackables);
    for (std::size_t i = 0; i < trackables.size(); ++i)
        correctOrCreate(trackables[i], assigned[i]);

    for (auto& [id, object] : objects_)
        if (!object.matchedInThisFrame())
            object.markUnmatched(id, *callbacks_);

    if (callbacks_->wantsPredictions())
        reportPredictions(s * kHorizonIntervalMultiplier);
}

// Each object is reported as lost before the map is cleared. Ids start again at 0, so those handed
// out before may come back for other objects.
void KbObjectTracker::reset() {
    for (const auto& [id, object] : objects_)
        callbacks_->onObjectLost(id);
    objects_.clear();
    nextId_ = 0;
    smoothedInterval_ = 0.0f;
}

std::vector<uint32_t> KbObjectTracker::assign(const Trackables& trackables) const {
    // Trackables that no step below assigns keep kNoObject, which makes correctOrCreate start a
    // new object.
    std::vector<uint32_t> result(trackables.size(), kNoObject);
    if (trackables.empty() || objects_.empty())
        return result;
    const std::size_t rows = trackables.size();
    const std::size_t objects = objects_.size();
    KbMatrix<int> cost(rows, objects);
    std::vector<uint32_t> ids;
    ids.reserve(objects);
    // This loop and the next walk the same unchanged map, so index j means the same object in
    // `ids`, `followed` and the cost columns.
    for (const auto& [id, object] : objects_)
        ids.push_back(id);
    std::vector<Followed> followed;
    followed.reserve(objects);
    for (const auto& [id, object] : objects_)
        followed.push_back(follow(object));
    for (std::size_t i = 0; i < rows; ++i) {
        const Measured measured = measure(*trackables[i]);
        for (std::size_t j = 0; j < objects; ++j)
            cost(i, j) = pairCost(followed[j], measured);
    }

    // A pair that costs no less than leaving the trackable unmatched never lowers the
    // total, so only cheaper pairs link trackables and objects. Each linked group is an
    // assignment problem of its own; the solver's cubic time then follows the size of
    // the largest group (usually one code and its object) instead of the whole frame.
    std::vector<std::size_t> group(rows + objects);
    std::iota(group.begin(), group.end(), std::size_t{0});
    // Finds the representative of a node's group, halving the path on the way so that later
    // lookups stay short.
    const auto root = [&](std::size_t node) {
        while (group[node] != node)
            node = group[node] = group[group[node]];
        return node;
    };
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < objects; ++j)
            if (cost(i, j) < kUnmatchedCost)
                group[root(i)] = root(rows + j);

    // Indexed by representative, which can be any node, so both lists have room for all; entries
    // of other nodes stay empty.
    std::vector<std::vector<std::size_t>> rowsOf(rows + objects);
    std::vector<std::vector<std::size_t>> objectsOf(rows + objects);
    for (std::size_t i = 0; i < rows; ++i)
        rowsOf[root(i)].push_back(i);
    for (std::size_t j = 0; j < objects; ++j)
        objectsOf[root(rows + j)].push_back(j);

    for (std::size_t g = 0; g < rows + objects; ++g) {
        const std::vector<std::size_t>& groupRows = rowsOf[g];
        const std::vector<std::size_t>& groupObjects = objectsOf[g];
        if (groupRows.empty() || groupObjects.empty())
            continue;
        // Extra columns, one per trackable, stand for leaving it unmatched.
        KbMatrix<int> groupCost(groupRows.size(), groupObjects.size() + groupRows.size());
        // With one object and two trackables costing 40 and 90, the matrix is 2 by 3. Giving the
        // object to the first totals 40 + 250 = 290, to the second 90 + 250 = 340, so the first
        // gets it. The extra columns also ensure there is a column for every row.
        for (std::size_t r = 0; r < groupRows.size(); ++r)
            for (std::size_t c = 0; c < groupCost.cols(); ++c)
                groupCost(r, c) = c < groupObjects.size() ? cost(groupRows[r], groupObjects[c]) : kUnmatchedCost;
        // The solver's columns are 32-bit, so groups of hundreds of codes keep their ids.
        const KbVector<uint32_t> columnOfRow = kbSolveAssignment(groupCost);
        for (std::size_t r = 0; r < groupRows.size() && r < columnOfRow.size(); ++r)
            if (columnOfRow[r] < groupObjects.size())
                result[groupRows[r]] = ids[groupObjects[columnOfRow[r]]];
    }
    return result;
}

int32_t KbObjectTracker::matchCost(const KbTrackedObject& object, const KbITrackable& trackable) const {
    return pairCost(follow(object), measure(trackable));
}

void KbObjectTracker::correctOrCreate(const KbCountedRef<KbITrackable>& trackable, uint32_t assigned) {
    if (assigned != kNoObject) {
        // The id is set before correct() runs, so whatever it passes on to the callbacks already
        // carries it; the same order holds for a new object below.
        trackable->setTrackingId(static_cast<int32_t>(assigned));
        objects_.at(assigned).correct(trackable, *callbacks_, smoothedInterval_);
        return;
    }
    const uint32_t id = takeNextId();
    objects_.emplace(id, KbTrackedObject(*model_, trackable->getCorners(), trackable->getDirection(),
                                         trackable->getKind(), trackable->getIdentifier()));
    trackable->setTrackingId(static_cast<int32_t>(id));
    callbacks_->onObjectCreated(trackable);
    // Appearance is announced here only for a trackable that already has an identifier, and after
    // its creation.
    if (!trackable->getIdentifier().empty())
        callbacks_->onObjectAppeared(trackable);
}

uint32_t KbObjectTracker::takeNextId() {
    // After a wrap the counter may reach an id still followed; a new object must not
    // take it, or two codes would share one identity.
    while (objects_.contains(nextId_))
        nextId_ = nextId_ + 1 == kNoObject ? 0 : nextId_ + 1;
    const uint32_t id = nextId_;
    // Skips kNoObject, which marks an unmatched trackable and so can never be an id, and goes on
    // from 0.
    nextId_ = nextId_ + 1 == kNoObject ? 0 : nextId_ + 1;
    return id;
}

void KbObjectTracker::reportPredictions(float x) {
    // update passes twice the smoothed interval, so the horizon is a quarter of that interval,
    // held between 0.075 and 0.15: 0.4 gives 0.1, 0.03 gives 0.075 and 1 gives 0.15.
    const float h = kHorizonFactor * x;
    const float horizon = kShortestHorizon > h ? kShortestHorizon : std::min(kLongestHorizon, h);
    for (auto& [id, object] : objects_) {
        const KbTrackedObject::State state = object.state();
        if (state != KbTrackedObject::State::Tracked && state != KbTrackedObject::State::Coasting)
            continue;
        // Must precede the callback, which reads the object's corners for this horizon.
        object.predictAhead(horizon);
        callbacks_->onObjectPredicted(id, object.corners(), horizon);
    }
}
