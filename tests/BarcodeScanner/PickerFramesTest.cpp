/*
 * Scripts what the engine finds in the coming camera frames, delivers those frames to a scanning
 * picker and checks what reaches the listener, the overlay, the camera and the recorded
 * vibrations. The script has to be in place before the frame it is meant for. Engine and listener
 * belong to the rig and serve each picker of a test in turn, so a test with several rounds resets
 * what would carry over from one to the next.
 */
#include "PickerRig.h"

#include "BarcodeScanner/KBSError.h"
#include "BarcodeScanner/KBSParser.h"
#include "BarcodeScanner/KVHighlightedBarcode.h"
#include "platform/PreviewLayer.h"
#include "platform/PlatformLog.h"

#include <set>

namespace {

class PickerFrames : public PickerRig {
protected:
    // Start-up is finished by queued work, hence the settling before the check. Events noted so
    // far are dropped, so that a test can compare the whole list of what its own frames caused.
    std::shared_ptr<KBSBarcodePicker> scanningPicker(const std::shared_ptr<KBSScanSettings>& scan = scanSettings()) {
        auto picker = makePicker(scan);
        picker->startScanning();
        settle();
        EXPECT_TRUE(picker->isScanning());
        listener->takeEvents();
        return picker;
    }

    // Codes with a place in the frame, so that the overlay can outline them.
    void recognizePlaced(const std::vector<std::string>& texts) {
        std::vector<KvOpaqueBarcode*> codes;
        for (const auto& text : texts)
            codes.push_back(engine.makeCode(ScriptedEngine::Code{}.withBytes(text).withUtf8(text).withLocation(
                {{10, 10}, {60, 10}, {60, 60}, {10, 60}})));
        // The same list fills both arguments, so the codes count as newly recognized and the scan
        // delegate is called.
        engine.setCodes(codes, codes);
    }
};

// With rejection off, the vibration is already recorded when the delegate runs. With it on, the
// picker waits for the verdict, so the count there is 0 and a vibration follows if a code was
// kept. Two kept codes share one vibration but have an outline each: rejecting B of A and B leaves
// one of both, rejecting A as well leaves none.
TEST_F(PickerFrames, FeedbackComesBeforeTheDelegateOrAfterItForTheCodesItKept) {
    const struct {
        const char* name;
        bool rejection;
        std::set<std::string> rejected;
        size_t vibrationsAtDelegate;
        size_t vibrations;
        size_t outlines;
    } cases[] = {
        {"rejection off", false, {}, 1, 1, 2},
        {"rejection on, none rejected", true, {}, 0, 1, 2},
        {"rejection on, one rejected", true, {"B"}, 0, 1, 1},
        {"rejection on, both rejected", true, {"A", "B"}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The vibrations of the whole recording are counted, so a case must not see those of the
        // case before.
        korvane::platform::resetAudioForTests();
        auto scan = scanSettings();
        scan->codeRejectionEnabled = c.rejection;
        const auto picker = scanningPicker(scan);
        std::atomic<size_t> atDelegate{0};
        listener->answerScans([&](KBSScanSession& session) {
            atDelegate = vibrations();
            for (const auto& code : session.newlyRecognizedCodes())
                if (c.rejected.count(code->data().value_or("")))
                    session.rejectCode(*code);
        });
        recognizePlaced({"A", "B"});
        deliverFrames(*picker, 1);
        EXPECT_EQ(listener->takeEvents(), (std::vector<std::string>{"scan A B", "frame"})) << c.name;
        EXPECT_EQ(atDelegate, c.vibrationsAtDelegate) << c.name;
        EXPECT_EQ(vibrations(), c.vibrations) << c.name;
        EXPECT_EQ(picker->overlayController()->highlightedBarcode()->outlines().size(), c.outlines) << c.name;
        // The action refers to this round's atDelegate and case, so it has to go before they do.
        listener->answerScans(nullptr);
        picker->stopScanning();
        settle();
    }
}

// The request made during the first of three frames ends processing, yet that frame is still
// completed with its frame event. Both request flags are down again afterwards. A pause leaves the
// camera running, a stop does not.
TEST_F(PickerFrames, APauseOrStopAskedForByTheDelegateIsHonouredOnce) {
    for (const bool stop : {false, true}) {
        const auto picker = scanningPicker();
        const auto camera = picker->captureDevice();
        listener->answerScans([stop](KBSScanSession& session) {
            if (stop)
                session.stopScanning();
            else
                session.pauseScanning();
        });
        recognize({"A"});
        // The engine serves both rounds, so the frames are counted from here and not from zero.
        const int before = engine.framesProcessed();
        deliverFrames(*picker, 3);
        const std::string name = stop ? "stop" : "pause";
        EXPECT_EQ(listener->takeEvents(), (std::vector<std::string>{"scan A", "frame"})) << name;
        EXPECT_EQ(engine.framesProcessed(), before + 1) << name;
        EXPECT_FALSE(picker->isScanning()) << name;
        EXPECT_FALSE(picker->overlayController()->viewFinder()->isActive()) << name;
        EXPECT_FALSE(picker->context()->scanSession()->pauseRequested()) << name;
        EXPECT_FALSE(picker->context()->scanSession()->stopRequested()) << name;
        EXPECT_EQ(camera->isRunning(), !stop) << name;
        listener->answerScans(nullptr);
        picker->stopScanning();
        settle();
    }
}

// The preview resolution stays zero until a frame has come through, then equals the size of the
// active video format.
TEST_F(PickerFrames, FramesWithoutNewCodesReachOnlyTheProcessFrameDelegate) {
    const auto picker = scanningPicker();
    EXPECT_EQ(picker->previewResolution(), (KBSSize{0, 0}));
    deliverFrames(*picker, 2);
    EXPECT_EQ(listener->takeEvents(), (std::vector<std::string>{"frame", "frame"}));
    EXPECT_EQ(vibrations(), 0u);
    const auto format = picker->activeVideoFormat();
    ASSERT_TRUE(format);
    EXPECT_EQ(picker->previewResolution(), (KBSSize{double(format->width), double(format->height)}));
    picker->stopScanning();
}

TEST_F(PickerFrames, ATapFocusesWithTheNextFrameOrIsDroppedWhenTappingIsOff) {
    const auto picker = scanningPicker();
    const korvane::platform::Point tap{300, 100};
    const auto target = picker->captureDevice()->previewLayer()->captureDevicePointOfInterestForPoint(tap);

    picker->setAutoFocusOnTapEnabled(false);
    const auto before = backCamera->focusPointOfInterest();
    picker->userRequestsFocusAtPoint(tap);
    deliverFrames(*picker, 1);
    // Tapping is allowed again before the second frame, so a tap that had merely been put off
    // would move the focus now.
    picker->setAutoFocusOnTapEnabled(true);
    deliverFrames(*picker, 1);
    EXPECT_EQ(backCamera->focusPointOfInterest(), before);

    picker->userRequestsFocusAtPoint(tap);
    EXPECT_EQ(backCamera->focusPointOfInterest(), before) << "not before the next frame";
    deliverFrames(*picker, 1);
    EXPECT_NEAR(backCamera->focusPointOfInterest().x, target.x, 0.01);
    EXPECT_NEAR(backCamera->focusPointOfInterest().y, target.y, 0.01);
    picker->stopScanning();
}

TEST_F(PickerFrames, ParsersComeWithAContextOfTheirOwn) {
    const auto picker = makePicker();
    korvane::platform::PlatformError error;
    EXPECT_TRUE(picker->parserForFormat(KBSParserDataFormatGS1AI, &error));
    // A format without a parser gives null and fills in the error.
    EXPECT_FALSE(picker->parserForFormat(99, &error));
    EXPECT_EQ(error.domain, KBSErrorDomain);
}

// The two scripted statuses are used up by the first two frames, so the third one succeeds. A
// failed frame sends no frame event, and the label stays up until that success.
TEST_F(PickerFrames, RecognitionFailuresShowUntilTheNextSuccess) {
    const auto picker = scanningPicker();
    korvane::platform::LogCapture log;
    engine.scriptStatuses({4, 4});
    deliverFrames(*picker, 2);
    const auto overlay = picker->overlayController();
    EXPECT_TRUE(overlay->recognitionErrorLabel());
    EXPECT_TRUE(listener->takeEvents().empty());
    deliverFrames(*picker, 1);
    EXPECT_FALSE(overlay->recognitionErrorLabel());
    EXPECT_EQ(listener->takeEvents(), (std::vector<std::string>{"frame"}));
    picker->stopScanning();
}

} // namespace
