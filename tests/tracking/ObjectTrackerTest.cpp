/*
 * Drives the tracker frame by frame with made-up codes and checks which object each code
 * continues, what is reported and when ids are given out again. Most tests go through the fixture:
 * step() feeds one frame, the recorder collects the reports and stateOf() looks at the object
 * behind an id. Others call matchCost() and assign() directly, the latter against an exhaustive
 * search. take() empties the recorder, so the place of each call decides which frames an
 * expectation covers.
 */
#include "FakeTrackable.h"
#include "tracking/KbObjectTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using Strings = std::vector<std::string>;
using State = KbTrackedObject::State;

constexpr float kInterval = 0.1f;  // 5 matches to report a located code, 10 updates to remove a lost one

class ObjectTracker : public ::testing::Test {
protected:
    // Without an argument this is a frame in which nothing was found, which counts as a miss for
    // every object.
    void step(const KbObjectTracker::Trackables& trackables = {}) { tracker_.update(trackables, kInterval); }
    State stateOf(uint32_t id) const { return tracker_.objects().at(id).state(); }

    // Must stay declared before tracker_, whose initializer reads it.
    std::shared_ptr<RecordingCallbacks> callbacks_ = std::make_shared<RecordingCallbacks>();
    KbObjectTracker tracker_{callbacks_};
};

} // namespace

// A code with an identifier is created and appears in the same frame, while the unread one in the
// middle is only created and waits as Pending.
TEST_F(ObjectTracker, TheFirstFrameStartsAnObjectPerCodeInListOrder) {
    const KbObjectTracker::Trackables codes = {code(box(0, 0, 50, 20), "E:1"), code(box(200, 0, 50, 20)),
                                               code(box(400, 0, 50, 20), "E:3")};
    step(codes);
    EXPECT_EQ(callbacks_->take(), (Strings{"created 0", "appeared 0", "created 1", "created 2", "appeared 2"}));
    // The tracker writes the id back into the trackable it was handed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codes[static_cast<std::size_t>(i)]->trackingId(), i);
    EXPECT_EQ(stateOf(1), State::Pending);
}

TEST_F(ObjectTracker, ALocatedCodeIsReportedOnItsFifthMatchOrWhenItIsRead) {
    // The first frame creates the object and is not a match, so five frames make only four matches
    // and the sixth brings the report.
    for (int frame = 1; frame <= 5; ++frame)
        step({code(box(0, 0, 50, 20))});
    EXPECT_EQ(callbacks_->take(), (Strings{"created 0"}));
    step({code(box(0, 0, 50, 20))});
    EXPECT_EQ(callbacks_->take(), (Strings{"appeared 0"}));
    step({code(box(0, 0, 50, 20))});
    EXPECT_EQ(callbacks_->take(), (Strings{"updated 0"}));

    // This second tracker counts its own ids from 0 but reports to the same recorder, which the
    // take() above has just emptied.
    KbObjectTracker reading(callbacks_);
    reading.update({code(box(0, 0, 50, 20))}, kInterval);
    // Being read ends the wait at once: this is only the first match.
    reading.update({code(box(0, 0, 50, 20), "E:1")}, kInterval);
    EXPECT_EQ(callbacks_->take(), (Strings{"created 0", "appeared 0"}));
}

TEST_F(ObjectTracker, AMissedPendingCodeIsDroppedSilently) {
    step({code(box(0, 0, 50, 20))});
    // The miss marks the object Expired but leaves it in objects(); the next update takes it out.
    // As it never appeared, no "lost" is reported.
    step();
    EXPECT_EQ(stateOf(0), State::Expired);
    step();
    EXPECT_EQ(callbacks_->take(), (Strings{"created 0", "removed 0"}));
    EXPECT_TRUE(tracker_.objects().empty());
}

TEST_F(ObjectTracker, OnlyReadCodesOfTheCoastingKindStayThroughShortGaps) {
    // Kind 2 coasts through three misses and is lost on the fourth; kind 1 is lost on the first.
    struct Case {
        int32_t kind;
        int missesBeforeLost;
    };
    for (const Case c : {Case{2, 4}, Case{1, 1}}) {
        // A new tracker for each kind makes the object id 0 both times.
        KbObjectTracker tracker(callbacks_);
        // Seen twice: a match restarts the count of misses.
        tracker.update({code(box(0, 0, 50, 20), "Q:x", c.kind)}, kInterval);
        tracker.update({code(box(0, 0, 50, 20), "Q:x", c.kind)}, kInterval);
        callbacks_->take();
        // Runs through the misses that must stay silent: 1 to 3 for kind 2, none for kind 1. The
        // update after the loop is the one that loses the code.
        for (int miss = 1; miss < c.missesBeforeLost; ++miss) {
            tracker.update({}, kInterval);
            EXPECT_EQ(tracker.objects().at(0).state(), State::Coasting) << c.kind;
        }
        EXPECT_TRUE(callbacks_->take().empty());
        tracker.update({}, kInterval);
        EXPECT_EQ(callbacks_->take(), (Strings{"lost 0"})) << c.kind;
    }
}

// Codes of kind 1 do not coast, so a single empty frame is enough to lose them here.
TEST_F(ObjectTracker, ALostCodeComesBackUnderItsIdOrIsRemovedAfterTheLostTime) {
    step({code(box(0, 0, 50, 20), "E:1")});
    step();
    EXPECT_EQ(callbacks_->take(), (Strings{"created 0", "appeared 0", "lost 0"}));
    step();
    // Found again while Lost, the code takes up id 0 and is reported as appeared, with no second
    // "created".
    step({code(box(0, 0, 50, 20), "E:1")});
    EXPECT_EQ(callbacks_->take(), (Strings{"appeared 0"}));

    // Loses the code again. That report is thrown away so that the final expectation sees the
    // removal alone.
    step();
    callbacks_->take();
    // Ten updates pass with the object still Lost, and the eleventh removes it. at() in stateOf()
    // would throw if it had gone early.
    for (int update = 1; update <= 10; ++update)
        step();
    EXPECT_EQ(stateOf(0), State::Lost);
    step();
    EXPECT_EQ(callbacks_->take(), (Strings{"removed 0"}));
}

TEST_F(ObjectTracker, ResetReportsEveryObjectOnceAndRestartsTheIds) {
    step({code(box(0, 0, 50, 20), "E:1"), code(box(200, 0, 50, 20), "E:2", 2), code(box(400, 0, 50, 20), "E:3")});
    // Puts one object into each state: id 0 is missing and of kind 1, id 1 is missing but of the
    // coasting kind, id 2 is matched, and the new unread code, too far from the others to continue
    // them, becomes id 3.
    step({code(box(400, 0, 50, 20), "E:3"), code(box(600, 0, 100, 60))});
    ASSERT_EQ(stateOf(0), State::Lost);
    ASSERT_EQ(stateOf(1), State::Coasting);
    ASSERT_EQ(stateOf(2), State::Tracked);
    ASSERT_EQ(stateOf(3), State::Pending);
    callbacks_->take();
    tracker_.reset();
    Strings reports = callbacks_->take();
    // Sorted because the order among objects is not what this test fixes.
    std::sort(reports.begin(), reports.end());
    // Reset reports a loss for every object whatever its state, including id 0, which was already
    // lost, and id 3, which never appeared.
    EXPECT_EQ(reports, (Strings{"lost 0", "lost 1", "lost 2", "lost 3"}));
    EXPECT_EQ(tracker_.smoothedInterval(), 0.0f);
    step({code(box(0, 0, 50, 20), "E:1")});
    EXPECT_EQ(callbacks_->take(), (Strings{"created 0", "appeared 0"}));
}

// UINT32_MAX is never given to an object: after UINT32_MAX - 1 the count goes on at 0.
TEST_F(ObjectTracker, IdsWrapBeforeTheUnmatchedMarkAndSkipIdsInUse) {
    tracker_.setNextId(UINT32_MAX - 1);
    step({code(box(0, 0, 50, 20), "E:1")});
    EXPECT_TRUE(tracker_.objects().contains(UINT32_MAX - 1));
    EXPECT_EQ(tracker_.nextId(), 0u);

    step({code(box(0, 0, 50, 20), "E:1"), code(box(200, 0, 50, 20), "E:2")});
    // Forces a clash. "E:2" was given id 0 in the step before, so the next new code has to pass
    // over it and take 1.
    tracker_.setNextId(0);
    const KbCountedRef<KbITrackable> third = code(box(400, 0, 50, 20), "E:3");
    step({code(box(0, 0, 50, 20), "E:1"), code(box(200, 0, 50, 20), "E:2"), third});
    EXPECT_EQ(third->trackingId(), 1) << "id 0 is still followed";
    EXPECT_EQ(tracker_.objects().size(), 3u);
}

TEST_F(ObjectTracker, TwoCodesWithOneIdentifierNeverShareAnObject) {
    step({code(box(0, 0, 50, 20), "E:1")});
    // Both twins lie 2 pixels from the first place, one to the right and one below, so either may
    // continue object 0. The test asks only that exactly one does.
    const KbObjectTracker::Trackables twins = {code(box(2, 0, 50, 20), "E:1"), code(box(0, 2, 50, 20), "E:1")};
    step(twins);
    EXPECT_NE(twins[0]->trackingId(), twins[1]->trackingId());
    EXPECT_TRUE(twins[0]->trackingId() == 0 || twins[1]->trackingId() == 0);
}

TEST_F(ObjectTracker, FramesWithHundredsOfCodesKeepEveryId) {
    // 260 located codes so close together that every one could continue its neighbours:
    // one assignment problem whose object columns run past 255.
    const auto at = [](int i, int shift) { return box(5 * (i % 52) + shift, 5 * (i / 52), 40, 40); };
    // The boxes stand 5 pixels apart in rows of 52 and are 40 wide. Code 259, for example, is in
    // column 51 of row 4, at (255, 20).
    KbObjectTracker::Trackables first;
    for (int i = 0; i < 260; ++i)
        first.push_back(code(at(i, 0)));
    step(first);
    KbObjectTracker::Trackables second;
    // The list is reversed and moved 1 pixel right. Each code is then 1 pixel from its own object
    // and 4 from the next one's, and position k must come back with id 259 - k, which neither list
    // order nor new ids would give.
    for (int i = 259; i >= 0; --i)
        second.push_back(code(at(i, 1)));
    step(second);
    for (int k = 0; k < 260; ++k)
        EXPECT_EQ(second[static_cast<std::size_t>(k)]->trackingId(), 259 - k);
}

// Measuring at the object's own corners leaves no cost for position or shape, so the first four
// expectations show what the state alone adds.
TEST_F(ObjectTracker, CostsFollowTheObjectsStateAndFit) {
    const KbQuadrilateral<int> corners = box(100, 100, 60, 30);
    const KbTrackingModel model;
    const FakeTrackable read(corners, "E:1");
    const FakeTrackable located(corners);
    KbTrackedObject tracked(model, corners, {1.0f, 0.0f}, 1, "E:1");
    KbTrackedObject pending(model, corners, {1.0f, 0.0f}, 1, "");
    // Copies are changed from here on, so the tracked and pending originals keep their states for
    // the expectations below.
    KbTrackedObject lostRead = tracked;
    lostRead.markUnmatched(0, *callbacks_);
    KbTrackedObject lostLocated = pending;
    // Five matches get the located code reported. Without them a miss would make it Expired
    // instead of Lost.
    for (int match = 0; match < 5; ++match)
        lostLocated.correct(code(corners), *callbacks_, kInterval);
    lostLocated.markUnmatched(0, *callbacks_);
    ASSERT_EQ(lostLocated.state(), State::Lost);

    EXPECT_EQ(tracker_.matchCost(tracked, read), 0);
    EXPECT_EQ(tracker_.matchCost(pending, located), 100);
    EXPECT_EQ(tracker_.matchCost(lostLocated, located), 50);
    EXPECT_EQ(tracker_.matchCost(lostRead, read), 25);
    // 250 is also what a trackable without an object costs in the assignment test below, so a
    // mismatch of this size gains nothing over starting a new object.
    EXPECT_EQ(tracker_.matchCost(tracked, FakeTrackable(corners, "E:2")), 250) << "another code";
    EXPECT_EQ(tracker_.matchCost(tracked, FakeTrackable(corners, "E:1", 3)), 250) << "another kind";
    EXPECT_EQ(tracker_.matchCost(tracked, FakeTrackable(corners, "E:1", 1, {0.0f, 1.0f})), 250) << "turned";
    EXPECT_GE(tracker_.matchCost(tracked, FakeTrackable(box(125, 100, 60, 30), "E:1")), 250) << "moved too far";
}

TEST_F(ObjectTracker, CoincidingCornersCostTheFullPenaltyPerTerm) {
    const KbTrackingModel model;
    const KbQuadrilateral<int> point = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    const KbTrackedObject collapsed(model, point, {1.0f, 0.0f}, 1, "E:1");
    // Four equal corners have no extent to compare against. The cost becomes three times 250
    // rather than a division by zero, even for a measurement in the very same place.
    EXPECT_EQ(tracker_.matchCost(collapsed, FakeTrackable(box(0, 0, 10, 10), "E:1")), 750);
    EXPECT_EQ(tracker_.matchCost(collapsed, FakeTrackable(point, "E:1")), 750);
    // The tracker keeps working on such frames.
    step({code(point, "E:1")});
    step({code(point, "E:1")});
    // At 750 the second code cannot continue the first object, so it starts its own while the
    // first is still kept.
    EXPECT_EQ(tracker_.objects().size(), 2u);
}

TEST_F(ObjectTracker, AssignmentFindsTheCheapestMatchingOfSmallFrames) {
    // The fixed seed repeats the same 40 trials in each run.
    std::mt19937 random(7);
    // Boxes of 30 x 20 placed within 60 pixels often overlap, so that codes compete for the same
    // objects.
    std::uniform_int_distribution<int> position(0, 60);
    std::uniform_int_distribution<int> count(1, 4);
    for (int trial = 0; trial < 40; ++trial) {
        KbObjectTracker tracker;
        KbObjectTracker::Trackables earlier;
        // The count is drawn once, when the loop starts, and gives one to four codes.
        for (int i = count(random); i > 0; --i)
            earlier.push_back(code(box(position(random), position(random), 30, 20)));
        tracker.update(earlier, kInterval);
        KbObjectTracker::Trackables now;
        for (int i = count(random); i > 0; --i)
            now.push_back(code(box(position(random), position(random), 30, 20)));

        std::vector<uint32_t> ids;
        for (const auto& [id, object] : tracker.objects())
            ids.push_back(id);
        // Leaving a trackable without an object has a price as well, so the search weighs a poor
        // match against none.
        const auto cost = [&](std::size_t row, uint32_t id) {
            return id == KbObjectTracker::kNoObject ? 250 : tracker.matchCost(tracker.objects().at(id), *now[row]);
        };
        // Every way of giving each trackable a distinct object or none.
        int best = INT32_MAX;
        std::vector<uint32_t> choice(now.size());
        // A lambda cannot name itself, so it is handed itself as the first argument. Four codes
        // and four objects give 209 ways to try, few enough for every trial.
        const auto search = [&](auto&& self, std::size_t row, int total) -> void {
            if (row == now.size()) {
                best = std::min(best, total);
                return;
            }
            choice[row] = KbObjectTracker::kNoObject;
            self(self, row + 1, total + cost(row, KbObjectTracker::kNoObject));
            for (const uint32_t id : ids) {
                // Only rows before this one are searched, since later entries are left over from
                // branches already explored. An object can be taken once, whereas kNoObject may
                // repeat because it is not among the ids.
                if (std::find(choice.begin(), choice.begin() + static_cast<long>(row), id) !=
                    choice.begin() + static_cast<long>(row))
                    continue;
                choice[row] = id;
                self(self, row + 1, total + cost(row, id));
            }
        };
        search(search, 0, 0);

        // assign() must see the objects as the search did, so no update comes between the two.
        const std::vector<uint32_t> assigned = tracker.assign(now);
        int total = 0;
        for (std::size_t row = 0; row < now.size(); ++row)
            total += cost(row, assigned[row]);
        // Totals are compared, not ids, because several matchings can be equally cheap.
        EXPECT_EQ(total, best) << "trial " << trial;
    }
}

TEST(ObjectTrackerPredictions, TheHorizonGrowsWithTheFrameInterval) {
    struct Case {
        float interval;
        float horizon;
    };
    // The horizon is a quarter of the interval, kept within 0.075 and 0.15 seconds: 0.5 gives
    // 0.125, while 0.04 would give 0.01 and is raised to 0.075, and 2.0 is cut to 0.15.
    for (const Case c : {Case{0.04f, 0.075f}, Case{0.3f, 0.075f}, Case{0.5f, 0.125f}, Case{0.6f, 0.15f},
                         Case{2.0f, 0.15f}}) {
        const auto callbacks = std::make_shared<RecordingCallbacks>(true);
        KbObjectTracker tracker(callbacks);
        tracker.update({code(box(0, 0, 50, 20), "E:1"), code(box(200, 0, 50, 20))}, c.interval);
        // The unread second code is still Pending and gets no prediction.
        EXPECT_EQ(callbacks->take(), (Strings{"created 0", "appeared 0", "created 1", "predicted 0"}));
        ASSERT_EQ(callbacks->horizons.size(), 1u);
        EXPECT_FLOAT_EQ(callbacks->horizons[0], c.horizon) << c.interval;
    }
}

TEST(ObjectTrackerIntervals, UnusableIntervalsMoveNothing) {
    // NaN is listed because it fails every comparison and can slip past a plain check for values
    // of zero or less.
    for (const float interval : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        KbObjectTracker tracker;
        tracker.update({code(box(10, 10, 50, 20), "E:1")}, interval);
        // All three are replaced by 2^-23, the float epsilon: positive, so it can be divided by,
        // yet too small to move a code.
        EXPECT_EQ(tracker.smoothedInterval(), 0x1p-23f) << interval;
        tracker.update({code(box(10, 10, 50, 20), "E:1")}, interval);
        // The centre stays that of the box: 10 + 50 / 2 = 35 and 10 + 20 / 2 = 20.
        EXPECT_EQ(tracker.objects().at(0).predictedCentre(), (KbVector2<int>{35, 20})) << interval;
    }
}
