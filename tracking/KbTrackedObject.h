#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "base/KbPolygon.h"
#include "base/KbQuadrilateral.h"
#include "base/KbVector2.h"
#include "engine/KbITrackable.h"
#include "tracking/KbKalmanFilter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class KbObjectTrackerCallbacks;

using KbCornerFilter = KbKalmanFilter<6, 2>;

// What every new tracked object starts from: the motion model of its corners and how
// long it may stay unreported or unseen.
struct KbTrackingModel {
    KbCornerFilter filter = KbCornerFilter::constantAcceleration();
    float pendingTime = 0.5f;
    float lostTime = 1.0f;
    uint8_t pendingFrames = 5;
    uint8_t lostFrames = 10;
};

// Converts toward zero, saturating at the ends of the int range; NaN gives 0. Filter
// states of codes that fly off the frame must not overflow the conversion.
int32_t kbTruncateToInt(float value);

// Length between integer points, without overflowing the squares.
float kbCornerDistance(KbVector2<int> a, KbVector2<int> b);

// The larger of minimum and floor(time / interval), without overflowing the conversion.
uint32_t kbFrameLimit(uint32_t minimum, float time, float interval);

// One followed code: a Kalman state per corner, the smoothed corners, and where it is in
// the tracker's state machine.
class KbTrackedObject {
public:
    enum class State : int32_t { Pending = 0, Tracked = 1, Coasting = 2, Lost = 3, Expired = 4 };

    KbTrackedObject(const KbTrackingModel& model, const KbPolygon<int>& corners, KbVector2<float> direction, int32_t kind,
                    std::string identifier);

    // Advances the corner states by dt (the frame interval as measured) and counts down
    // a lost object with the smoothed interval s.
    void predict(float dt, float s);
    // Folds a matched measurement in and runs the matched transition with its report.
    void correct(const KbCountedRef<KbITrackable>& trackable, KbObjectTrackerCallbacks& callbacks, float s);
    // The transition of an object that nothing matched in this frame.
    void markUnmatched(uint32_t id, KbObjectTrackerCallbacks& callbacks);
    // Replaces the stored corners by the corners predicted horizon seconds ahead; the
    // corner states stay.
    void predictAhead(float horizon);
    KbVector2<int> predictedCentre() const;

    State state() const { return state_; }
    uint32_t counter() const { return counter_; }
    bool matchedInThisFrame() const { return matched_; }
    const KbQuadrilateral<int>& corners() const { return corners_; }
    KbVector2<float> direction() const { return direction_; }
    uint8_t kind() const { return kind_; }
    const std::string& identifier() const { return identifier_; }
    uint64_t matchesWithoutIdentifier() const { return matchesWithoutIdentifier_; }
    const KbCornerFilter::State& cornerState(std::size_t k) const { return states_[k]; }
    const KbCornerFilter::Covariance& cornerCovariance(std::size_t k) const { return covariances_[k]; }

private:
    void markMatched(const KbCountedRef<KbITrackable>& trackable, KbObjectTrackerCallbacks& callbacks, float s);

    // Shared by the copies of an object.
    std::shared_ptr<KbCornerFilter> filter_;
    std::array<KbCornerFilter::State, 4> states_;
    std::array<KbCornerFilter::Covariance, 4> covariances_;
    State state_;
    uint32_t counter_ = 1;
    bool matched_ = true;
    float pendingTime_;
    float lostTime_;
    uint32_t pendingFrames_;
    uint32_t lostFrames_;
    float coastingFrames_ = 3.0f;
    KbQuadrilateral<int> corners_;
    KbVector2<float> direction_;
    uint8_t kind_;
    std::string identifier_;
    uint64_t matchesWithoutIdentifier_ = 0;
    float blendWeight_ = 0.5f;
};
