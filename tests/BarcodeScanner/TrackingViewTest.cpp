/*
 * Checks how KBSTrackingViewController draws tracked codes as shape layers. Most tests hand
 * snapshots straight to updateShapes and read the shape map, the shown paths and the delegate's
 * count. The session tests start one step earlier: the scripted engine updates the wrapper,
 * handleSessionResults copies the session's codes, and the main queue draws them later. The stub
 * picker halves coordinates, so a corner at 100 in the image appears at 50 in the view. The last
 * test renders a whole overlay to PNG and samples pixels.
 */
#include "BarcodeScanner/KBSObjectTracker.h"
#include "BarcodeScanner/KBSOverlayController.h"
#include "BarcodeScanner/KBSScanSession.h"
#include "BarcodeScanner/KBSTrackingViewController.h"
#include "BarcodeScanner/OverlayFixture.h"
#include "BarcodeScanner/ScriptedEngine.h"
#include "base/TemporaryDirectory.h"
#include "platform/HostWindow.h"
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace korvane::platform;

// Three distinct opaque colours, one for each state. Their components are all 0 or 1, so they
// survive the trip through a PNG unchanged and can be compared exactly.
const Color located{0, 1, 0, 1};
const Color recognized{0, 0, 1, 1};
const Color rejected{1, 0, 0, 1};

// A 40 by 20 outline at (x, y) whose prediction lies 10 further right and is due in 0.5 s. In the
// view this is a move of 5, from 50 to 55 for the default x. Without data the code counts as
// located.
KVTrackedCodeSnapshot code(long id, std::optional<std::string> data, double x = 100, double y = 100) {
    KVTrackedCodeSnapshot snapshot;
    snapshot.identifier = id;
    snapshot.data = std::move(data);
    snapshot.trackedLocation = {{x, y}, {x + 40, y}, {x + 40, y + 20}, {x, y + 20}};
    snapshot.predictedLocation = {{x + 10, y}, {x + 50, y}, {x + 50, y + 20}, {x + 10, y + 20}};
    snapshot.deltaTimeForPrediction = 0.5;
    return snapshot;
}

// The first corner of a shape as it is shown now.
Point shownCorner(const ShapeLayer& shape) {
    // The presentation path includes a running animation, while path() gives the layer's own
    // value. The path must not be empty, since front() needs an element.
    return shape.presentationPath().elements().front().points[0];
}

class NewIdentifierCounter : public KBSTrackingViewControllerDelegate {
public:
    // Counts calls, not ids, so several codes recognized in one frame add one.
    void didRecognizeNewIdentifier() override { ++count; }
    int count = 0;
};

class TrackingViewTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        tracking = KBSTrackingViewController::create();
        tracking->localizedColor = located;
        tracking->recognizedColor = recognized;
        tracking->rejectedColor = rejected;
        tracking->setPicker(picker);
        tracking->setDelegate(counter);
        tracking->view()->setFrame(makeRect(0, 0, 320, 480));
    }

    // at() throws when the id has no shape. The reference is good only until an update removes
    // that shape.
    const ShapeLayer& shape(long id) { return *tracking->shapesMap().at(id); }

    std::shared_ptr<StubPicker> picker = std::make_shared<StubPicker>();
    std::shared_ptr<NewIdentifierCounter> counter = std::make_shared<NewIdentifierCounter>();
    std::shared_ptr<KBSTrackingViewController> tracking;
};

TEST_F(TrackingViewTest, ShapesFollowEachFramesCodes) {
    // One code for each case: no data, data, data with a rejected id, and empty data. The second
    // argument holds the rejected ids.
    tracking->updateShapes({{1, code(1, std::nullopt)}, {2, code(2, "A")}, {3, code(3, "B")}, {4, code(4, "")}},
                           {3});
    ASSERT_EQ(tracking->shapesMap().size(), 4u);
    EXPECT_EQ(counter->count, 1) << "one call for the whole frame";
    EXPECT_EQ(shape(1).strokeColor(), located);
    EXPECT_EQ(shape(1).fillColor(), Color::clear());
    EXPECT_EQ(shape(1).lineWidth(), 3.0);
    EXPECT_EQ(shape(1).lineJoin(), LineJoin::round);
    EXPECT_EQ(shape(2).fillColor(), recognized);
    EXPECT_EQ(shape(2).strokeColor(), Color::clear());
    EXPECT_EQ(shape(3).fillColor(), rejected);
    EXPECT_EQ(shape(4).strokeColor(), located) << "empty data counts as located";
    EXPECT_EQ(shape(1).path().elements().front().points[0], (Point{50, 50})) << "in the picker's coordinates";
    EXPECT_EQ(shape(1).frame(), tracking->view()->bounds());
    EXPECT_EQ(tracking->view()->layer()->sublayers().size(), 4u);

    // The address is remembered to tell a moved layer from a new one with the same look.
    const ShapeLayer* kept = &shape(2);
    // Codes 3 and 4 are missing from this frame, so their layers go and two remain. Code 1 now has
    // data, which makes it newly recognized and raises the count to 2.
    tracking->updateShapes({{1, code(1, "C")}, {2, code(2, "A")}}, {});
    EXPECT_EQ(&shape(2), kept) << "kept shapes are moved, not replaced";
    EXPECT_EQ(shape(1).fillColor(), recognized) << "a located code turned recognized is filled";
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(tracking->view()->layer()->sublayers().size(), 2u);

    tracking->updateShapes({{2, code(2, "A")}}, {});
    EXPECT_EQ(counter->count, 2) << "a code that stays recognized is not new";
    // An empty frame also clears the recognized ids, which is why code 2 counts as new in the next
    // update.
    tracking->updateShapes({}, {});
    EXPECT_TRUE(tracking->shapesMap().empty());
    EXPECT_TRUE(tracking->recognizedIds().empty());
    tracking->updateShapes({{2, code(2, "A")}}, {});
    EXPECT_EQ(counter->count, 3) << "a code that came back is new again";
}

TEST_F(TrackingViewTest, MovesGlideTowardsThePredictionUnlessTheyMayNot) {
    tracking->updateShapes({{1, code(1, "A")}}, {});
    EXPECT_EQ(shownCorner(shape(1)), (Point{50, 50}));
    // The first update only places the new shape at its tracked corner. This second one has an
    // existing shape to move and starts the glide from 50 to 55.
    tracking->updateShapes({{1, code(1, "A")}}, {});
    // Half of the 0.5 s: the ease-in curve has covered less than half of the 5 points.
    advance(0.25);
    EXPECT_GT(shownCorner(shape(1)).x, 50);
    EXPECT_LT(shownCorner(shape(1)).x, 52.5);
    EXPECT_EQ(shape(1).path().elements().front().points[0], (Point{50, 50})) << "the layer's own path stays";
    // Now 0.75 s have passed, more than the 0.5 s of the animation, so the shape rests at its end,
    // the predicted corner.
    advance(0.5);
    EXPECT_EQ(shownCorner(shape(1)), (Point{55, 50}));

    // A jump shows the new outline at once, also after an animation that holds its end.
    KVTrackedCodeSnapshot jumping = code(1, "A", 200, 200);
    // Without animation the shape goes straight to the prediction, not to the measured place: (200
    // + 10) / 2 = 105 in x and 200 / 2 = 100 in y.
    jumping.shouldAnimateFromPreviousToNextState = false;
    tracking->updateShapes({{1, jumping}}, {});
    EXPECT_EQ(shownCorner(shape(1)), (Point{105, 100}));
    // This snapshot would allow an animation, so the controller's own switch is what makes it
    // jump, to (300 + 10) / 2 = 155.
    tracking->setDisableTrackingAnimations(true);
    tracking->updateShapes({{1, code(1, "A", 300, 300)}}, {});
    EXPECT_EQ(shownCorner(shape(1)), (Point{155, 150}));
}

TEST_F(TrackingViewTest, NothingIsDrawnWhileTheApplicationIsInactive) {
    tracking->updateShapes({{1, code(1, "A")}}, {});
    // Going inactive removes the shapes at once, without waiting for another update. The
    // recognized ids stay, unlike after an empty frame.
    Application::setStateForTests(ApplicationState::inactive);
    EXPECT_TRUE(tracking->avoidDrawing());
    EXPECT_TRUE(tracking->shapesMap().empty());
    tracking->updateShapes({{1, code(1, "A")}}, {});
    EXPECT_TRUE(tracking->shapesMap().empty());
    Application::setStateForTests(ApplicationState::active);
    tracking->updateShapes({{1, code(1, "A")}}, {});
    EXPECT_EQ(tracking->shapesMap().size(), 1u);
    EXPECT_EQ(counter->count, 1) << "the id was recognized before and never removed";
}

// The session's tracked codes through the wrapper, as the picker hands them over.
class TrackingSessionTest : public TrackingViewTest {
protected:
    // Like code(), but as an engine report, so the values pass through the wrapper and the session
    // before they are drawn.
    KvOpaqueBarcode* reported(uint32_t id, int x) {
        return engine.makeCode(ScriptedEngine::Code().withBytes("A").withUtf8("A").withTrackingId(id).withLocation(
            {{x, 100}, {x + 40, 100}, {x + 40, 120}, {x, 120}}));
    }

    // The session is built on this engine's session, so the engine has to be declared first.
    ScriptedEngine engine;
    KBSScanSession session{engine.session()};
    std::shared_ptr<KBSObjectTracker> wrapper = KBSObjectTracker::create(nullptr);
};

TEST_F(TrackingSessionTest, FramesAreCopiedWhileTheViewIsActive) {
    session.setObjectTracker(wrapper);
    wrapper->enableTracking();
    engine.reportAppeared(reported(1, 100));
    tracking->handleSessionResults(session);
    MainRunLoop::runUntilIdle();
    EXPECT_TRUE(tracking->shapesMap().empty()) << "the tracking view is not active";

    tracking->trackingView()->setActive(true);
    // The codes are copied during this call and drawn only when the main queue runs. A drawing
    // step that read the wrapper later would see x 300 and put the corner at 150 instead of 50.
    tracking->handleSessionResults(session);
    // The wrapper changes its codes for the next frame before the main queue draws.
    engine.reportUpdated(reported(1, 300));
    MainRunLoop::runUntilIdle();
    ASSERT_EQ(tracking->shapesMap().size(), 1u);
    EXPECT_EQ(shape(1).path().elements().front().points[0], (Point{50, 50})) << "the frame's own values";
}

// The recognition queue updates tracked codes while the main queue draws them; the thread
// sanitizer checks that the two share nothing unguarded.
TEST_F(TrackingSessionTest, TheRecognitionQueueAndTheMainQueueShareNoCode) {
    session.setObjectTracker(wrapper);
    wrapper->enableTracking();
    tracking->trackingView()->setActive(true);
    // The reports are made before the thread starts, so the thread only plays them. All fifty
    // carry id 1 and differ in x, from 0 to 49.
    std::vector<KvOpaqueBarcode*> codes;
    for (int x = 0; x < 50; ++x)
        codes.push_back(reported(1, x));
    std::atomic<bool> done{false};
    std::thread recognition([&] {
        for (KvOpaqueBarcode* frame : codes) {
            // No appearance comes first: an update for an id not yet tracked adds the code.
            engine.reportUpdated(frame);
            tracking->handleSessionResults(session);
        }
        done = true;
    });
    // Draws on this thread while the other one is still reporting, which creates the overlap the
    // test needs.
    while (!done)
        mainQueue()->drain();
    recognition.join();
    // Frames queued after the last drain are still waiting here. The id stays recognized through
    // all fifty frames, so the delegate hears of it once.
    MainRunLoop::runUntilIdle();
    ASSERT_EQ(tracking->shapesMap().size(), 1u);
    EXPECT_EQ(counter->count, 1);
}

// The overlay drawn through the platform's window: the default viewfinder, then the
// tracking style with a located and a recognized code.
TEST_F(TrackingViewTest, TheOverlayRendersToPng) {
    const auto overlay = KBSOverlayController::create();
    overlay->setPicker(picker);
    const auto window = HostWindow::create({320, 480}, InterfaceOrientation::portrait);
    window->present(overlay);
    TemporaryDirectory folder;
    // Runs the window's loop first so that pending layout and drawing are in the picture. A failed
    // snapshot is recorded here, and the caller's ASSERT stops before reading pixels from an image
    // that could not be loaded.
    const auto render = [&](const std::string& name) {
        window->runLoop();
        const std::string file = folder.path() + "/" + name;
        EXPECT_TRUE(window->snapshotToPng(file));
        return readPngImage(file);
    };

    const auto standard = render("default.png");
    ASSERT_TRUE(standard);
    // The portrait rectangle {0.05, 0.3, 0.9, 0.4} of 320 × 480: its top edge at y 144.
    EXPECT_EQ(standard->colorAt(160, 144), Color::white());
    EXPECT_EQ(standard->colorAt(160, 240), Color::black()) << "the preview shows through";
    // The left edge of the same rectangle: 0.05 × 320 = 16.
    EXPECT_EQ(standard->colorAt(16, 240), Color::white());

    overlay->setPolytraceHighlightingColor(located, KBSPolytraceLocalized);
    overlay->setPolytraceHighlightingColor(recognized, KBSPolytraceRecognized);
    overlay->setGuiStyle(KBSGuiStylePolytrace);
    const auto view = overlay->trackingViewController();
    // Image pixels, which the picker halves: an outline over x 50..150, y 100..200, and
    // a filled code over x 200..280, y 250..320.
    KVTrackedCodeSnapshot outlined = code(1, std::nullopt);
    // Only the tracked location is replaced, and the prediction keeps the small default outline.
    // The pixels below match the tracked one, since a new shape starts there.
    outlined.trackedLocation = {{100, 200}, {300, 200}, {300, 400}, {100, 400}};
    KVTrackedCodeSnapshot filled = code(2, "4711");
    filled.trackedLocation = {{400, 500}, {560, 500}, {560, 640}, {400, 640}};
    view->updateShapes({{1, outlined}, {2, filled}}, {});
    const auto tracked = render("tracked.png");
    ASSERT_TRUE(tracked);
    // The stroke is 3 wide and centred on the outline, so it covers the pixel on the edge
    // completely and the colour is not blended.
    EXPECT_EQ(tracked->colorAt(100, 100), located) << "the outline's top edge";
    EXPECT_EQ(tracked->colorAt(150, 150), located) << "its right edge";
    EXPECT_EQ(tracked->colorAt(100, 150), Color::black()) << "not filled";
    // The middle of the filled code: x halfway between 200 and 280, y halfway between 250 and 320.
    EXPECT_EQ(tracked->colorAt(240, 285), recognized);
    EXPECT_EQ(tracked->colorAt(160, 144), Color::black()) << "no viewfinder in the tracking style";
}

} // namespace
