#pragma once

#include "engine/KbITrackable.h"
#include "tracking/KbObjectTrackerCallbacks.h"

#include <string>
#include <utility>
#include <vector>

// A code as the tracker sees it, without an engine behind it.
class FakeTrackable : public KbITrackable {
public:
    // The defaults describe an unread code: no identifier, kind 1, reading direction along x.
    FakeTrackable(KbQuadrilateral<int> corners, std::string identifier = {}, int32_t kind = 1,
                  KbVector2<float> direction = {1.0f, 0.0f})
        : corners_(std::move(corners)), direction_(direction), kind_(kind), identifier_(std::move(identifier)) {}

    KbQuadrilateral<int> getCorners() const override { return corners_; }
    KbVector2<float> getDirection() const override { return direction_; }
    int32_t getKind() const override { return kind_; }
    std::string getIdentifier() const override { return identifier_; }

private:
    KbQuadrilateral<int> corners_;
    KbVector2<float> direction_;
    int32_t kind_;
    std::string identifier_;
};

// An axis-aligned w x h box with its top-left corner at (x, y).
inline KbQuadrilateral<int> box(int x, int y, int w, int h) {
    // Corners run top left, top right, bottom right, bottom left with y pointing down: box(10, 20,
    // 100, 50) gives (10, 20), (110, 20), (110, 70), (10, 70).
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

inline KbCountedRef<KbITrackable> code(KbQuadrilateral<int> corners, std::string identifier = {}, int32_t kind = 1) {
    return KbCountedRef<KbITrackable>(new FakeTrackable(std::move(corners), std::move(identifier), kind));
}

// Every report as one line, in the order the tracker makes them.
class RecordingCallbacks : public KbObjectTrackerCallbacks {
public:
    explicit RecordingCallbacks(bool predictions = false) : predictions_(predictions) {}

    void onObjectAppeared(const KbCountedRef<KbITrackable>& t) override { add("appeared", t->trackingId()); }
    void onObjectUpdated(const KbCountedRef<KbITrackable>& t) override { add("updated", t->trackingId()); }
    // Widening to 64 bits keeps ids near UINT32_MAX positive in the text.
    void onObjectLost(uint32_t id) override { add("lost", static_cast<int64_t>(id)); }
    void onObjectPredicted(uint32_t id, const KbQuadrilateral<int>&, float seconds) override {
        add("predicted", static_cast<int64_t>(id));
        // Kept apart from the text, and not emptied by take(): the horizons pile up for as long as
        // the recorder lives.
        horizons.push_back(seconds);
    }
    void onObjectCreated(const KbCountedRef<KbITrackable>& t) override { add("created", t->trackingId()); }
    void onObjectRemoved(uint32_t id) override { add("removed", static_cast<int64_t>(id)); }
    bool wantsPredictions() const override { return predictions_; }

    // The reports since the last call.
    std::vector<std::string> take() { return std::exchange(reports, {}); }

    std::vector<std::string> reports;
    std::vector<float> horizons;

private:
    void add(const char* what, int64_t id) { reports.push_back(std::string(what) + " " + std::to_string(id)); }
    bool predictions_;
};
