/*
 * Drives a recognition context, its scanner and the scanner's session over test doubles and checks
 * the outcome of frames. A fixture installs the doubles and builds settings and a context; a test
 * then makes a scanner, opens a frame sequence, tells the doubles what to find and pushes frames
 * through the context. Results are read back from the session, from the scanner's last frame
 * result, and from the `made` record that the doubles share with the tests. A second fixture adds
 * an object tracker and looks at what each frame hands to it.
 */
#include "engine/BcRecognitionContext.h"

#include "EngineDoubles.h"
#include "base/KbDeviceProperties.h"
#include "base/KbWrapImage.h"
#include "engine/BcBarcodeScanner.h"
#include "engine/BcBarcodeScannerSession.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcRecognitionPipelineManagerLowEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using doubles::code;
using doubles::rectangle;

// A context with a scanner over the test doubles, its settings reading only the scan
// areas on every frame.
class RecognitionContext : public ::testing::Test {
protected:
    // Runs after the member initializers, so the context already exists; the values reach a
    // scanner only when makeScanner applies them. TrackingStep replaces both constraints before it
    // does so.
    RecognitionContext() {
        settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::restrict);
        settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::restrict);
        settings->setMaxNumberOfCodesPerFrame(5);
    }

    // The context keeps a reference of its own to the scanner it creates, so a scanner made here
    // has a count of 2. Tests that change `settings` afterwards apply them again.
    BcBarcodeScanner& makeScanner() {
        scanner = context->createBarcodeScanner();
        scanner->applySettings(*settings);
        return *scanner;
    }

    // Returns the status of processFrame: the tests expect 1 for a completed frame, 2 when a
    // reader fails and 4 for an image that is too small.
    int32_t frame(int width = 320, int height = 240) { return context->processFrame(doubles::grayFrame(width, height)); }

    // The 1D reader finds these codes at every 1D location, with the given corners.
    void sharpFinds(std::vector<std::string> data) {
        // Captures `data` by value because the lambda runs during later frames, when the parameter
        // is gone.
        made.sharp1d->produce = [data](const BcBarcodeLocation& at) {
            BcIReader::Results found;
            if (at.kind() == BcBarcodeLocation::kKind1d)
                for (const std::string& text : data)
                    found.push_back(code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, text));
            return found;
        };
    }

    // Declared before the context and scanner so that it is constructed ahead of them and
    // destroyed after them. `made` is bound to its member and needs it to exist first.
    doubles::ScopedDoubles doubles;
    doubles::Made& made = doubles.made;
    KbCountedRef<BcBarcodeScannerSettings> settings =
        BcBarcodeScannerSettings::createWithPreset(BcScannerSettingsPreset::EnableEanUpc);
    KbCountedRef<BcRecognitionContext> context = BcRecognitionContext::create(KbDeviceProperties());
    KbCountedRef<BcBarcodeScanner> scanner;
};

TEST_F(RecognitionContext, WithoutReadersAFrameRunsEndToEndAndTheSessionIsEmpty) {
    // Must come before makeScanner, so that the scanner is set up with the empty component set.
    BcEngineComponents::installed() = BcEngineComponents();
    EXPECT_EQ(context->referenceCount(), 1);
    EXPECT_EQ(context->barcodeScanner(), nullptr);
    EXPECT_EQ(frame(), 1);

    makeScanner();
    EXPECT_EQ(context->barcodeScanner(), scanner.get());
    // One reference is held by the fixture, the other by the context.
    EXPECT_EQ(scanner->referenceCount(), 2);
    context->startNewFrameSequence();
    EXPECT_EQ(frame(), 1);
    const BcBarcodeScannerSession& session = *scanner->session();
    EXPECT_TRUE(session.getAllRecognizedCodes().empty());
    EXPECT_TRUE(session.getNewlyRecognizedCodes().empty());
    EXPECT_TRUE(session.getNewlyLocalizedCodes().empty());
    // A frame was already processed before the sequence began; starting the sequence makes this
    // one number 1 again.
    EXPECT_EQ(session.lastProcessedFrameId(), 1u);
    EXPECT_TRUE(scanner->isSetupComplete());
    EXPECT_TRUE(scanner->waitForSetupCompleted());
}

TEST_F(RecognitionContext, GrayAndNv12FramesReachTheReaders) {
    makeScanner();
    context->startNewFrameSequence();
    sharpFinds({"4006381333931"});

    // 64 x 48 = 3072 luma bytes, then 24 rows of 64 interleaved chroma bytes, 1536 more: 4608 in
    // all. The gray description uses the same buffer and reads just the first plane.
    std::vector<unsigned char> bytes(64 * 48 * 3 / 2, 128);
    KbImageDescription nv12;
    nv12.layout = KbImageType::YCbCr420BiPlanar;
    nv12.width = 64;
    nv12.height = 48;
    nv12.memorySize = bytes.size();
    nv12.firstPlaneRowBytes = 64;
    nv12.secondPlaneOffset = 64 * 48;
    nv12.secondPlaneRowBytes = 64;
    KbImageDescription gray = nv12;
    gray.layout = KbImageType::Gray8U;

    for (const KbImageDescription& description : {gray, nv12}) {
        const std::shared_ptr<KbIImage> image = kbWrapImage(description, bytes.data());
        ASSERT_TRUE(image);
        EXPECT_EQ(context->processFrame(image), 1);
        ASSERT_FALSE(made.sharp1d->log.locations.empty());
        // Compares pointers: the reader has to get the very image object that was passed in.
        EXPECT_EQ(made.sharp1d->image(), image);
    }
    // The preset's duplicate filter of 0 reports the code in both frames.
    const BcResultList codes = scanner->session()->getAllRecognizedCodes();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0]->barcode()->data(), "4006381333931");
    EXPECT_EQ(codes[0]->frameId(), 1u);
    EXPECT_EQ(codes[1]->frameId(), 2u);
}

TEST_F(RecognitionContext, FramesAreNumberedFromOneInEachSequence) {
    makeScanner();
    const BcBarcodeScannerSession& session = *scanner->session();
    context->startNewFrameSequence();
    for (uint32_t expected = 1; expected <= 3; ++expected) {
        frame();
        EXPECT_EQ(session.lastProcessedFrameId(), expected);
    }
    // An image one pixel wide is turned down with 4, yet it uses up a frame number.
    EXPECT_EQ(frame(1, 100), 4);
    EXPECT_EQ(session.lastProcessedFrameId(), 4u);
    // The counter holds the number of the next frame, so it is 5 after four frames, and 0 once the
    // sequence has ended.
    EXPECT_EQ(context->frameSequenceCounter(), 5u);

    context->endFrameSequence();
    EXPECT_EQ(context->frameSequenceCounter(), 0u);
    context->startNewFrameSequence();
    frame();
    EXPECT_EQ(session.lastProcessedFrameId(), 1u);

    // Plain addition would wrap 0xFFFFFFFF to 0, the value the counter has outside a sequence, so
    // numbering goes on at 1.
    EXPECT_EQ(BcRecognitionContext::nextFrameNumber(0xFFFFFFFFu), 1u);
    EXPECT_EQ(BcRecognitionContext::nextFrameNumber(1), 2u);
}

TEST_F(RecognitionContext, ASmallImageEmptiesTheFrameAndAFailedFrameLeavesTheSessionAlone) {
    makeScanner();
    context->startNewFrameSequence();
    sharpFinds({"4006381333931"});
    settings->setCodeDuplicateFilter(0);
    scanner->applySettings(*settings);
    EXPECT_EQ(frame(), 1);
    const BcBarcodeScannerSession& session = *scanner->session();
    ASSERT_EQ(session.getNewlyRecognizedCodes().size(), 1u);
    ASSERT_EQ(session.getNewlyLocalizedCodes().size(), 0u);

    // A failing reader makes the frame return 2. The session still shows frame 1 and its code,
    // while the scanner's own last result is emptied.
    made.sharp1d->fails = true;
    EXPECT_EQ(frame(), 2);
    EXPECT_EQ(session.getNewlyRecognizedCodes().size(), 1u);
    EXPECT_EQ(session.lastProcessedFrameId(), 1u);
    EXPECT_TRUE(scanner->getLastFrameResult().empty());

    made.sharp1d->fails = false;
    EXPECT_EQ(frame(1, 1), 4);
    EXPECT_TRUE(session.getNewlyRecognizedCodes().empty());
    // The failed frame took number 2, so the small one is 3. Unlike the failure it does update the
    // session: the new codes are cleared, but the code from frame 1 stays in the full list.
    EXPECT_EQ(session.lastProcessedFrameId(), 3u);
    EXPECT_EQ(session.getAllRecognizedCodes().size(), 1u);
}

TEST_F(RecognitionContext, ScannerSettingsReachTheSession) {
    makeScanner();
    EXPECT_EQ(context->barcodeScanner()->session()->codeCachingDuration(), -1);
    KbCountedRef<BcBarcodeScanner> fresh = context->createBarcodeScanner();
    EXPECT_EQ(fresh->session()->codeCachingDuration(), -1);
    // 500 is the duplicate filter of a scanner that has had no settings applied.
    EXPECT_EQ(fresh->session()->codeDuplicateFilter(), 500);
    // Creating `fresh` made the context drop its reference to the earlier scanner, leaving the
    // fixture's.
    EXPECT_EQ(scanner->referenceCount(), 1);

    settings->setCodeCachingDuration(1000);
    settings->setCodeDuplicateFilter(-1);
    fresh->applySettings(*settings);
    EXPECT_EQ(fresh->session()->codeCachingDuration(), 1000);
    EXPECT_EQ(fresh->session()->codeDuplicateFilter(), -1);
    EXPECT_EQ(made.blurry->workerStarts, 1);
}

TEST_F(RecognitionContext, TheClassifierChoosesTheManager) {
    // The flag is the expected low-end choice. The two iOS rows differ only in the model, so the
    // platform alone cannot decide.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"android", "Glass 1", true}, {"ios", "iPhone9,1", false}, {"ios", "iPhone3,1", true}, {"linux", "x", false}};
    for (const auto& [platform, model, lowEnd] : cases) {
        KbDeviceProperties properties;
        properties.setPlatform(platform);
        properties.setDeviceModel(model);
        const KbCountedRef<BcRecognitionContext> device = BcRecognitionContext::create(properties);
        const KbCountedRef<BcBarcodeScanner> deviceScanner = device->createBarcodeScanner();
        // The cast gives null for any other manager type.
        const bool isLowEnd =
            dynamic_cast<BcRecognitionPipelineManagerLowEnd*>(deviceScanner->pipelineManager().get()) != nullptr;
        EXPECT_EQ(isLowEnd, lowEnd) << platform << " " << model;
    }
    EXPECT_FALSE(KbDeviceProperties().deviceModel().empty());
    EXPECT_EQ(KbDeviceProperties().platform(), "linux");
}

TEST_F(RecognitionContext, CameraDirectionReachesTheBlurryReader) {
    makeScanner();
    // The scanner exists already, so the direction has to be passed on to a reader in use.
    context->reportCameraFacingDirection(1);
    EXPECT_EQ(context->deviceProperties().camera(), KbDeviceProperties::FrontFacing);
    EXPECT_EQ(made.blurry->camera, KbDeviceProperties::FrontFacing);
    context->seedRand(7);
    EXPECT_TRUE(context->randomSeeded());
}

TEST_F(RecognitionContext, AScannerOutlivingItsContextStaysUsable) {
    makeScanner();
    // Drops the context's reference along with the context. The frame number is then given by
    // hand, since no context is left to count.
    context = nullptr;
    EXPECT_EQ(scanner->referenceCount(), 1);
    settings->setFocusMode(BcFocusMode::fixed);
    scanner->applySettings(*settings);
    EXPECT_EQ(scanner->processFrame(doubles::grayFrame(64, 64), 1), 1);
}

// Starts each test with a scanner, a tracker and an open frame sequence. The constraints must
// change before makeScanner, which applies them.
class TrackingStep : public RecognitionContext {
protected:
    // Reads only what the localizer finds.
    TrackingStep() {
        settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
        settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
        makeScanner();
        tracker = context->createObjectTracker();
        context->startNewFrameSequence();
    }

    // The localizer finds 100 x 40 locations at these x with these scores; the 1D
    // reader reads a code at the one at x = 2.
    void framesFind(std::vector<std::pair<int, float>> places) {
        // Cleared so that a second call replaces the places instead of adding to them.
        made.localizer->found.clear();
        for (const auto& [x, score] : places)
            made.localizer->found.push_back(rectangle(x, 0, 100, 40, 1, score));
        made.sharp1d->produce = [](const BcBarcodeLocation& at) {
            if (at.corner(0).x != 2)
                return BcIReader::Results{};
            return BcIReader::Results{code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, "4006381333931")};
        };
    }

    KbCountedRef<KbIObjectTracker> tracker;
};

TEST_F(TrackingStep, IntervalsAreMeasuredOrFaked) {
    ASSERT_TRUE(tracker);
    EXPECT_EQ(made.tracker->resets, 1);
    // NaN stands for no interval yet; it equals nothing, itself included, hence isnan. The tracker
    // is given 0 for that first frame instead.
    EXPECT_TRUE(std::isnan(context->frameInterval()));
    frame();
    ASSERT_EQ(made.tracker->updates.size(), 1u);
    EXPECT_EQ(made.tracker->updates[0].interval, 0.0f);

    context->setFakeFrameInterval(0.05f);
    frame();
    context->endFrameSequence();
    EXPECT_EQ(made.tracker->resets, 2);
    context->startNewFrameSequence();
    frame();
    EXPECT_EQ(made.tracker->updates[1].interval, 0.05f);
    // This is the first frame of a new sequence, yet it gets 0.05 and not 0: the fake interval
    // outlives the end of a sequence.
    EXPECT_EQ(made.tracker->updates[2].interval, 0.05f);
}

TEST_F(TrackingStep, RecognizedCodesWinOverLocationsAtTheSamePlace) {
    // All four places are in the frame result, but two reach the tracker. The code read at x = 2
    // displaces the location at 0, which it overlaps by 98 of 100 pixels; the one at 400 has score
    // 0 and is left out; the one at 800 stays, with an empty identifier.
    framesFind({{0, 0.9f}, {2, 0.9f}, {400, 0.0f}, {800, 0.5f}});
    frame(1200, 600);
    ASSERT_EQ(scanner->getLastFrameResult().size(), 4u);
    ASSERT_EQ(made.tracker->updates.size(), 1u);
    const doubles::TrackerUpdate& update = made.tracker->updates[0];
    ASSERT_EQ(update.identifiers, (std::vector<std::string>{"ean13:4006381333931", ""}));
    EXPECT_EQ(update.corners[1], rectangle(800, 0, 100, 40, 1)->quadrilateral());
}

TEST_F(TrackingStep, FailedFramesAndDisabledTrackersAreNotTracked) {
    // The tracker is still enabled here, so the small image alone keeps the frame from it; the
    // next frame is a normal one and tests the disabled state.
    frame(1, 1);
    made.tracker->setEnabled(false);
    frame();
    EXPECT_TRUE(made.tracker->updates.empty());
}

}  // namespace
