/*
 * Times how long the tracker needs for an update with 1, 10 or 100 codes. The benchmark moves the
 * codes itself between updates, and the tracker sees them through the KbITrackable interface. One
 * update runs before the timed loop, so the loop starts with a tracker that has already been given
 * the codes.
 */
#include "engine/KbITrackable.h"
#include "tracking/KbObjectTracker.h"
#include "tracking/KbObjectTrackerCallbacks.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class MovingCode : public KbITrackable {
public:
    MovingCode(int x, int y, std::string identifier) : x_(x), y_(y), identifier_(std::move(identifier)) {}

    KbQuadrilateral<int> getCorners() const override {
        return {{x_, y_}, {x_ + 90, y_}, {x_ + 90, y_ + 40}, {x_, y_ + 40}};
    }
    KbVector2<float> getDirection() const override { return {1.0f, 0.0f}; }
    int32_t getKind() const override { return 1; }
    std::string getIdentifier() const override { return identifier_; }
    void move(int dx, int dy) {
        x_ += dx;
        y_ += dy;
    }

private:
    int x_;
    int y_;
    std::string identifier_;
};

// One frame's tracking step with every code of a 1280 x 720 frame moving a little: the
// assignment, corrections and predictions the tracker does after each camera frame.
void BM_TrackingStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<MovingCode*> codes;
    KbIObjectTracker::Trackables trackables;
    for (int i = 0; i < count; ++i) {
        // Columns are 120 pixels apart and rows 60: code 99 spans (1090, 550) to (1180, 590),
        // inside the frame. From code 100 on, places would repeat.
        auto* code = new MovingCode(10 + 120 * (i % 10), 10 + 60 * (i / 10 % 10), "E:" + std::to_string(i));
        codes.push_back(code);
        trackables.emplace_back(code);
    }
    struct Predicting : KbObjectTrackerCallbacks {
        bool wantsPredictions() const override { return true; }
    };
    KbObjectTracker tracker(std::make_shared<Predicting>());
    tracker.update(trackables, 1.0f / 30.0f);
    int frame = 0;
    for (auto _ : state) {
        // dx uses the counter before its increment, dy after it: the steps are (2, -1), then (-2,
        // 1), so the codes swing between two places and do not drift.
        const int dx = frame++ % 2 == 0 ? 2 : -2;
        for (MovingCode* code : codes)
            code->move(dx, 1 - (frame % 2) * 2);
        tracker.update(trackables, 1.0f / 30.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TrackingStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
