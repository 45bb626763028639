/*
 * Keeps one followed code up to date from frame to frame. Each frame starts with predict, which
 * moves the corner filters forward and clears the matched flag; then correct blends in a
 * measurement or markUnmatched handles its absence. Both drive one state machine whose single
 * counter changes meaning with the state: matches while pending, misses while coasting, frames
 * waited once lost. The smoothed corners feed the filters, and predictAhead can overwrite those
 * corners from the filters.
 */
#include "tracking/KbTrackedObject.h"

#include "tracking/KbObjectTrackerCallbacks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Codes of this kind may go unseen for a few frames before they are reported lost.
constexpr uint8_t kCoastingKind = 2;

KbVector2<float> mean(const KbPolygon<int>& corners) {
    KbVector2<float> sum;
    for (std::size_t k = 0; k < 4; ++k) {
        sum.x += static_cast<float>(corners[k].x);
        sum.y += static_cast<float>(corners[k].y);
    }
    return {sum.x / 4.0f, sum.y / 4.0f};
}

// A code seen turned by half a turn reports its corners from the other end; this
// puts them back into the stored order.
void turnToStoredOrder(KbQuadrilateral<int>& measured, const KbQuadrilateral<int>& stored) {
    float kept = 0.0f;
    float turned = 0.0f;
    // Compares total corner distance in both orders. For a 10 by 10 square read from the opposite
    // end, kept is about 56.6 and turned is 0, so opposite corners swap; a tie keeps the measured
    // order.
    for (std::size_t k = 0; k < 4; ++k) {
        kept += kbCornerDistance(stored[k], measured[k]);
        turned += kbCornerDistance(stored[k], measured[(k + 2) % 4]);
    }
    if (kept > turned) {
        std::swap(measured[0], measured[2]);
        std::swap(measured[1], measured[3]);
    }
}

KbQuadrilateral<int> quadrilateralOf(const KbPolygon<int>& corners) {
    return {corners[0], corners[1], corners[2], corners[3]};
}

} // namespace

int32_t kbTruncateToInt(float value) {
    // NaN fails both range comparisons below, so without this test it would reach the cast, which
    // is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // The int maximum rounds up to 2147483648 as a float, so >= is needed: that value itself no
    // longer fits.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

float kbCornerDistance(KbVector2<int> a, KbVector2<int> b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

uint32_t kbFrameLimit(uint32_t minimum, float time, float interval) {
    const float quotient = std::floor(time / interval);
    // Written negated so that a NaN quotient also gives the minimum. With minimum 5 and time 0.5,
    // an interval of 0.04 gives 12, while 0.2 gives 2 and so returns 5.
    if (!(quotient > static_cast<float>(minimum)))
        return minimum;
    if (quotient >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(quotient);
}

// An object that starts with an identifier skips the pending state. state_ is declared before
// identifier_, so it reads the string before the move empties it. The polygon must have at least
// four corners.
KbTrackedObject::KbTrackedObject(const KbTrackingModel& model, const KbPolygon<int>& corners,
                                 KbVector2<float> direction, int32_t kind, std::string identifier)
    : filter_(std::make_shared<KbCornerFilter>(model.filter)),
      state_(identifier.empty() ? State::Pending : State::Tracked),
      pendingTime_(model.pendingTime),
      lostTime_(model.lostTime),
      pendingFrames_(model.pendingFrames),
      lostFrames_(model.lostFrames),
      corners_(quadrilateralOf(corners)),
      direction_(direction),
      kind_(static_cast<uint8_t>(kind & 0xff)),
      identifier_(std::move(identifier)) {
    for (std::size_t k = 0; k < 4; ++k) {
        states_[k][0] = static_cast<float>(corners[k].x);
        states_[k][1] = static_cast<float>(corners[k].y);
        for (std::size_t i = 0; i < 6; ++i)
            covariances_[k](i, i) = 1.0f;
    }
}

void KbTrackedObject::predict(float dt, float s) {
    for (std::size_t k = 0; k < 4; ++k)
        filter_->predict(states_[k], covariances_[k], dt);
    // The counter is 0 on entering Lost, so with a limit of 10 ten calls count up and the eleventh
    // expires the object.
    if (state_ == State::Lost) {
        if (counter_ < kbFrameLimit(lostFrames_, lostTime_, s))
            ++counter_;
        else
            state_ = State::Expired;
    }
    matched_ = false;
}

void KbTrackedObject::correct(const KbCountedRef<KbITrackable>& trackable, KbObjectTrackerCallbacks& callbacks,
                              float s) {
    KbQuadrilateral<int> measured = quadrilateralOf(trackable->getCorners());
    turnToStoredOrder(measured, corners_);
    kind_ = static_cast<uint8_t>(trackable->getKind() & 0xff);

    // The weight belongs to the stored value: at 0.5, a stored x of 90 and a measured 100 blend to
    // 95.
    const float w = blendWeight_;
    KbQuadrilateral<int> blended;
    for (std::size_t k = 0; k < 4; ++k) {
        blended[k].x = kbTruncateToInt(static_cast<float>(measured[k].x) * (1.0f - w) +
                                       static_cast<float>(corners_[k].x) * w);
        blended[k].y = kbTruncateToInt(static_cast<float>(measured[k].y) * (1.0f - w) +
                                       static_cast<float>(corners_[k].y) * w);
    }
    // The blend smooths the shape; the measured centre says where the code is.
    const KbVector2<float> measuredCentre = mean(measured);
    const KbVector2<float> blendedCentre = mean(blended);
    // Moving all corners by one offset keeps the blended shape. If a square moves from x 90..100
    // to 100..110, the blend spans 95..105 and the shift of 5 brings it to 100..110, so plain
    // motion does not lag.
    const int shiftX = kbTruncateToInt(measuredCentre.x) - kbTruncateToInt(blendedCentre.x);
    const int shiftY = kbTruncateToInt(measuredCentre.y) - kbTruncateToInt(blendedCentre.y);
    for (std::size_t k = 0; k < 4; ++k) {
        blended[k].x += shiftX;
        blended[k].y += shiftY;
    }
    corners_ = blended;

    std::string identifier = trackable->getIdentifier();
    if (identifier.empty()) {
        ++matchesWithoutIdentifier_;
    } else {
        matchesWithoutIdentifier_ = 0;
        // The first reading places the code exactly as read.
        if (identifier_.empty())
            corners_ = quadrilateralOf(trackable->getCorners());
        // Must follow the emptiness test above, which needs the old value. A match without an
        // identifier leaves the known one in place.
        identifier_ = std::move(identifier);
    }

    const KbVector2<float> direction = trackable->getDirection();
    direction_ = {(1.0f - w) * direction.x + w * direction_.x, (1.0f - w) * direction.y + w * direction_.y};

    // The filters take the smoothed corners as their measurement, so this has to run after
    // corners_ is final.
    for (std::size_t k = 0; k < 4; ++k) {
        KbVectorN<float, 2> z;
        z[0] = static_cast<float>(corners_[k].x);
        z[1] = static_cast<float>(corners_[k].y);
        filter_->correct(states_[k], covariances_[k], z);
    }
    markMatched(trackable, callbacks, s);
}

void KbTrackedObject::markMatched(const KbCountedRef<KbITrackable>& trackable, KbObjectTrackerCallbacks& callbacks,
                                  float s) {
    matched_ = true;
    switch (state_) {
    case State::Pending:
        // With the counter starting at 1 and a limit of 12, eleven matches without an identifier
        // only count up and the twelfth reports the object. A match with an identifier ends the
        // wait at once.
        if (counter_ < kbFrameLimit(pendingFrames_, pendingTime_, s) && trackable->getIdentifier().empty()) {
            ++counter_;
            return;
        }
        break;
    case State::Tracked:
        counter_ = 0;
        callbacks.onObjectUpdated(trackable);
        return;
    default:
        break;
    }
    state_ = State::Tracked;
    counter_ = 0;
    callbacks.onObjectAppeared(trackable);
}

void KbTrackedObject::markUnmatched(uint32_t id, KbObjectTrackerCallbacks& callbacks) {
    switch (state_) {
    case State::Pending:
        // Expires without a lost report, since a pending object has not been reported as appeared.
        state_ = State::Expired;
        return;
    case State::Tracked:
    case State::Coasting:
        // Coasting also needs the latest match to have carried an identifier. From a counter of 0,
        // three misses coast and the fourth reports the loss.
        if (kind_ == kCoastingKind && static_cast<float>(counter_) < coastingFrames_ && !identifier_.empty() &&
            matchesWithoutIdentifier_ == 0) {
            state_ = State::Coasting;
            ++counter_;
            return;
        }
        state_ = State::Lost;
        counter_ = 0;
        callbacks.onObjectLost(id);
        return;
    default:
        return;
    }
}

void KbTrackedObject::predictAhead(float horizon) {
    for (std::size_t k = 0; k < 4; ++k) {
        // Works on copies, so the next predict still starts from the present. The overwritten
        // corners are what the next correct orders and blends against.
        KbCornerFilter::State state = states_[k];
        KbCornerFilter::Covariance covariance = covariances_[k];
        filter_->predict(state, covariance, horizon);
        corners_[k] = {kbTruncateToInt(state[0]), kbTruncateToInt(state[1])};
    }
}

// Taken from the filter states rather than the stored corners, and truncated only after averaging.
KbVector2<int> KbTrackedObject::predictedCentre() const {
    float x = 0.0f;
    float y = 0.0f;
    for (const KbCornerFilter::State& state : states_) {
        x += state[0];
        y += state[1];
    }
    return {kbTruncateToInt(x * 0.25f), kbTruncateToInt(y * 0.25f)};
}
