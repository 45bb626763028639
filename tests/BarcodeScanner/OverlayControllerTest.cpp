/*
 * Drives the overlay controller in a simulated phone window, with a stub picker that records what
 * it is asked for. Settings go from the controller into its viewfinder, outlines, buttons and
 * tracking view, while taps go from the views through the controller to the picker. Some calls
 * only queue their work, so a test has to run the main loop before it can see the result, and
 * timed effects need the fixture's clock to be advanced. The GUI style decides which views exist,
 * so a view fetched before a style change may no longer be the current one.
 */
#include "BarcodeScanner/KBSCode.h"
#include "BarcodeScanner/KBSOverlayController.h"
#include "BarcodeScanner/KVLaserLine.h"
#include "BarcodeScanner/KVViewFinder.h"
#include "BarcodeScanner/OverlayFixture.h"
#include "BarcodeScanner/ScriptedEngine.h"
#include "platform/HostWindow.h"
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace korvane::platform;

const Color red{1, 0, 0, 1};

// An overlay shown in a portrait phone window, with a picker that scans.
class OverlayControllerTest : public OverlayFixture {
protected:
    // The base fixture comes first, and the picker is attached before the window presents the
    // overlay, so each test starts with a complete, visible overlay.
    void SetUp() override {
        OverlayFixture::SetUp();
        overlay = KBSOverlayController::create();
        overlay->setPicker(picker);
        window = HostWindow::create({320, 480}, InterfaceOrientation::portrait);
        window->present(overlay);
    }

    std::vector<std::shared_ptr<View>> subviews() { return overlay->view()->subviews(); }

    // Members are destroyed in reverse order: the window goes first, while the overlay and the
    // picker are still held here.
    std::shared_ptr<StubPicker> picker = std::make_shared<StubPicker>();
    std::shared_ptr<KBSOverlayController> overlay;
    std::unique_ptr<HostWindow> window;
};

TEST_F(OverlayControllerTest, StartsInTheDefaultStyleWithItsViewsInOrder) {
    EXPECT_EQ(overlay->guiStyle(), KBSGuiStyleDefault);
    // The colour parts are computed in single precision and then widened, so the expected values
    // take the same path to be exactly equal.
    EXPECT_EQ(overlay->localizedColor(), (Color{double(57 / 255.0f), 1.0, double(144 / 255.0f), double(0.75f)}));
    EXPECT_EQ(overlay->recognizedColor(), overlay->localizedColor());
    EXPECT_EQ(overlay->rejectedColor(), (Color{1.0, double(57 / 255.0f), double(57 / 255.0f), double(0.75f)}));
    EXPECT_EQ(overlay->viewfinderPortraitSize(), (Size{double(0.9f), double(0.4f)}));
    EXPECT_TRUE(overlay->desiredTorchHiddenState());
    EXPECT_EQ(overlay->torchButton()->torchMode(), KVTorchButton::kNoTorch);
    EXPECT_NE(overlay->sounds().beepSoundId(), 0u);
    EXPECT_NE(overlay->cameraAuthInfoText().find("Go to Settings > Privacy > Camera"), std::string::npos);

    // The subviews run from back to front: the viewfinder lies lowest and the buttons lie above
    // the outlines, where they can be tapped.
    EXPECT_EQ(subviews(), (std::vector<std::shared_ptr<View>>{overlay->viewFinder(), overlay->highlightedBarcode(),
                                                              overlay->torchButton(), overlay->cameraSwitchButton()}));
    EXPECT_TRUE(std::dynamic_pointer_cast<KVViewFinder>(overlay->viewFinder()));
    EXPECT_TRUE(overlay->viewFinder()->shouldDrawIndicator());
    EXPECT_FALSE(overlay->highlightedBarcode()->isHidden());
    EXPECT_EQ(overlay->viewFinder()->frame(), makeRect(0, 0, 320, 480));
    // 15 points in from the sides and below the status bar's guide.
    EXPECT_EQ(overlay->torchButton()->frame(), makeRect(15, 35, 40, 40));
    // The right edge keeps the same margin: 320 - 15 - 40 = 265. The top is 20 for the guide plus
    // 15.
    EXPECT_EQ(overlay->cameraSwitchButton()->frame(), makeRect(265, 35, 40, 40));
}

TEST_F(OverlayControllerTest, StylesChooseTheViewfinderAndOutlines) {
    const auto rounded = overlay->viewFinder();
    // Set on the rounded viewfinder, to see below whether the laser line that replaces it takes
    // the value over.
    overlay->setViewfinderCornerRadius(4);
    overlay->setGuiStyle(KBSGuiStyleDefault);
    EXPECT_EQ(overlay->viewFinder(), rounded) << "the current style changes nothing";

    overlay->setGuiStyle(KBSGuiStyleLaser);
    const auto laser = std::dynamic_pointer_cast<KVLaserLine>(overlay->viewFinder());
    ASSERT_TRUE(laser);
    EXPECT_EQ(laser->cornerRadius(), 4) << "the new viewfinder takes over the settings";
    EXPECT_TRUE(overlay->highlightedBarcode()->isHidden());
    EXPECT_EQ(subviews().front(), laser);
    EXPECT_EQ(rounded->superview(), nullptr);
    // The laser style already draws a viewfinder, so asking for one keeps the style and the view.
    overlay->drawViewfinder(true);
    EXPECT_EQ(overlay->viewFinder(), laser);

    // Turning the viewfinder off moves to the style without one, but the view object stays and
    // only stops drawing its indicator.
    overlay->drawViewfinder(false);
    EXPECT_EQ(overlay->guiStyle(), KBSGuiStyleNone);
    EXPECT_EQ(overlay->viewFinder(), laser);
    EXPECT_FALSE(laser->shouldDrawIndicator());
    // This style brings the outlines back and still keeps the same viewfinder object.
    overlay->setGuiStyle(KBSGuiStyleLocationsOnly);
    EXPECT_EQ(overlay->viewFinder(), laser);
    EXPECT_FALSE(overlay->highlightedBarcode()->isHidden());
    // An unknown style is stored as it is and leaves the views alone.
    overlay->setGuiStyle(9);
    EXPECT_EQ(overlay->guiStyle(), 9);
    EXPECT_EQ(overlay->viewFinder(), laser);
    overlay->drawViewfinder(true);
    EXPECT_EQ(overlay->guiStyle(), 9) << "only style 2 returns to style 0";
}

TEST_F(OverlayControllerTest, TheTrackingStyleLivesAsLongAsTheStyle) {
    // Configured before the tracking style to find out whether it survives the change there and
    // back.
    overlay->setViewfinderPortraitSize(0.5, 0.2);
    overlay->setGuiStyle(KBSGuiStylePolytrace);
    // This pointer keeps the tracking controller alive after the overlay drops it, so that its
    // view can still be examined at the end.
    const auto tracking = overlay->trackingViewController();
    ASSERT_TRUE(tracking);
    // In this style the tracking view takes the viewfinder's place, so viewFinder() returns it and
    // not a separate view.
    EXPECT_EQ(overlay->viewFinder(), tracking->trackingView());
    EXPECT_EQ(subviews().front(), tracking->view()) << "the tracking view lies at the back";
    EXPECT_FALSE(tracking->trackingView()->shouldDrawIndicator());
    EXPECT_TRUE(overlay->highlightedBarcode()->isHidden());
    EXPECT_EQ(tracking->picker(), picker);
    // The tracking view has to follow the window, which turns from 320 by 480 into 480 by 320.
    window->rotate(InterfaceOrientation::landscapeLeft);
    EXPECT_EQ(tracking->view()->frame().size, (Size{480, 320}));

    overlay->setGuiStyle(KBSGuiStyleDefault);
    EXPECT_EQ(overlay->trackingViewController(), nullptr);
    EXPECT_EQ(tracking->view()->superview(), nullptr);
    const auto finder = std::dynamic_pointer_cast<KVViewFinder>(overlay->viewFinder());
    ASSERT_TRUE(finder);
    EXPECT_TRUE(finder->shouldDrawIndicator());
    EXPECT_EQ(finder->portraitRect(), KVViewFinderBase::defaultPortraitRect())
        << "what was configured before the tracking style is not restored";
}

TEST_F(OverlayControllerTest, RecognitionsHideTheViewfinderForASecond) {
    ScriptedEngine engine;
    const auto code = std::make_shared<KBSCode>(
        engine.makeCode(ScriptedEngine::Code().withLocation({{20, 20}, {60, 20}, {60, 40}, {20, 40}})));
    const auto finder = overlay->viewFinder();
    overlay->didRecognizeCodes({code});
    EXPECT_TRUE(finder->isHidden());
    EXPECT_EQ(overlay->highlightedBarcode()->outlines().size(), 1u);
    // Recognitions come at 0 and 0.6 seconds. At 1.2 only 0.6 seconds have passed since the second
    // one, so the viewfinder is still hidden; at 1.7 it is 1.1 seconds and the viewfinder is back.
    advance(0.6);
    overlay->didRecognizeCodes({code});
    advance(0.6);
    EXPECT_TRUE(finder->isHidden()) << "the second recognition restarted the second";
    advance(0.5);
    EXPECT_FALSE(finder->isHidden());
    overlay->didRecognizeCodes({code});
    // Removing the outlines shows the viewfinder at once, without waiting for the rest of the
    // second.
    overlay->removeHighlightedBarcodes();
    EXPECT_FALSE(finder->isHidden());
    EXPECT_TRUE(overlay->highlightedBarcode()->outlines().empty());

    // In this style a recognition draws its outline but leaves the viewfinder's hidden state
    // alone.
    overlay->setGuiStyle(KBSGuiStyleLocationsOnly);
    overlay->didRecognizeCodes({code});
    EXPECT_FALSE(finder->isHidden());
    EXPECT_EQ(overlay->highlightedBarcode()->outlines().size(), 1u);
}

TEST_F(OverlayControllerTest, OnlySingleTapsWhileScanningAskForFocus) {
    // A touch is a position and a tap count. Two touches at once, a double tap and a single tap
    // while the picker isn't scanning are all ignored.
    const Touch tap{{100, 200}, 1};
    overlay->touchesBegan({tap, tap});
    overlay->touchesBegan({{{100, 200}, 2}});
    picker->scanning = false;
    overlay->touchesBegan({tap});
    EXPECT_TRUE(picker->focusPoints.empty());
    picker->scanning = true;
    // This tap goes through the window, so it also shows that the touch finds its way to the
    // overlay. The picker gets the point in the overlay's coordinates.
    EXPECT_TRUE(window->tap({100, 200}));
    EXPECT_EQ(picker->focusPoints, (std::vector<Point>{{100, 200}}));
}

TEST_F(OverlayControllerTest, TorchFollowsThePickerAndAsksIt) {
    // The thread is joined at once, so the notification has been delivered, yet the button still
    // has its old mode until the main loop runs.
    std::thread([&] { overlay->barcodePickerPropertyChanged(nullptr, "torchOn", 1); })
        .join();
    // Only "torchOn" concerns the button. This property must leave it alone even though its value
    // is 2.
    overlay->barcodePickerPropertyChanged(nullptr, "relativeZoom", 2);
    EXPECT_EQ(overlay->torchButton()->torchMode(), KVTorchButton::kNoTorch) << "set on the main queue";
    MainRunLoop::runUntilIdle();
    const auto button = overlay->torchButton();
    EXPECT_EQ(button->torchMode(), KVTorchButton::kTorchOn);
    EXPECT_EQ(button->currentImage(), button->torchOnImage());
    EXPECT_EQ(button->accessibilityLabel(), "Torch Switch (Currently On)");

    // The reset only changes the button. The picker isn't asked for anything, as its list of
    // requests shows further down.
    overlay->resetUIAfterAppWasInBackground();
    EXPECT_EQ(button->torchMode(), KVTorchButton::kTorchOff);
    button->sendActions(ControlEvent::touchUpInside);
    EXPECT_EQ(button->torchMode(), KVTorchButton::kTorchOn);
    // Without a torch the tap leaves the button as it is, but the picker is still asked, with
    // false. That is the second entry in the list.
    button->setTorchMode(KVTorchButton::kNoTorch);
    button->sendActions(ControlEvent::touchUpInside);
    EXPECT_EQ(picker->torchRequests, (std::vector<bool>{true, false}));
    overlay->cameraSwitchButton()->sendActions(ControlEvent::touchUpInside);
    EXPECT_EQ(picker->cameraSwitches, 1);
}

TEST_F(OverlayControllerTest, ViewfinderSettingsReachItsRectanglesAndColours) {
    const auto finder = overlay->viewFinder();
    // The centre moves both rectangles and leaves their sizes as they were.
    overlay->setViewfinderCenter({0.4, 0.6});
    EXPECT_NEAR(finder->portraitRect().midX(), 0.4, 1e-9);
    EXPECT_NEAR(finder->landscapeRect().midY(), 0.6, 1e-9);
    EXPECT_EQ(finder->portraitRect().size, (Size{double(0.9f), double(0.4f)}));
    // Each pair gives the height before the width, portrait first: 0.2 and 0.5 become a portrait
    // size 0.5 wide and 0.2 high, and 0.25 and 0.3 become a landscape size 0.3 wide and 0.25 high.
    overlay->setViewfinderSizeHeightFirst(0.2f, 0.5f, 0.25f, 0.3f);
    EXPECT_EQ(overlay->viewfinderPortraitSize(), (Size{0.5, double(0.2f)}));
    EXPECT_EQ(overlay->viewfinderLandscapeSize(), (Size{double(0.3f), 0.25}));
    EXPECT_NEAR(finder->portraitRect().size.width, 0.5, 1e-9);
    EXPECT_NEAR(finder->landscapeRect().midX(), 0.4, 1e-9) << "resized about its centre";

    overlay->setViewfinderColor(1, 0, 0);
    // The decoded colour goes to the viewfinder and to the outlines. The line widths are separate:
    // 3 for the viewfinder, 5 for the outlines.
    overlay->setViewfinderDecodedColor(0, 0, 1);
    overlay->setViewfinderLineWidth(3);
    overlay->setViewfinderDecodedLineWidth(5);
    EXPECT_EQ(finder->defaultColor(), red);
    EXPECT_EQ(finder->recognizedColor(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(overlay->highlightedBarcode()->recognizedColor(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(finder->lineWidth(), 3);
    EXPECT_EQ(overlay->highlightedBarcode()->lineWidth(), 5);
}

TEST_F(OverlayControllerTest, TrackingColoursAnimationsAndSound) {
    overlay->setPolytraceHighlightingColor(red, KBSPolytraceRejected);
    // 3 is not a known state, so white must not end up in any of the colours checked below.
    overlay->setPolytraceHighlightingColor(Color::white(), 3);
    EXPECT_EQ(overlay->rejectedColor(), red);
    EXPECT_EQ(overlay->localizedColor().red, double(57 / 255.0f));
    // There is no tracking view yet, so this value has nowhere to go and is not applied when one
    // is made.
    overlay->setDisableTrackingAnimations(true);
    overlay->setGuiStyle(KBSGuiStylePolytrace);
    const auto tracking = overlay->trackingViewController();
    EXPECT_EQ(tracking->rejectedColor, red);
    EXPECT_FALSE(tracking->disableTrackingAnimations()) << "only forwarded to a tracking view that exists";
    // The tracking controller received its colours when the style was set. A later change doesn't
    // reach it, so it keeps red.
    overlay->setPolytraceHighlightingColor(Color::white(), KBSPolytraceRejected);
    EXPECT_EQ(tracking->rejectedColor, red);
    overlay->setDisableTrackingAnimations(false);
    overlay->setDisableTrackingAnimations(true);
    EXPECT_TRUE(tracking->disableTrackingAnimations());

    // Enabling tracking must provide a sound, since the identifier of that sound is compared with
    // the one played below.
    overlay->setPolytraceEnabled(true);
    EXPECT_NE(overlay->sounds().trackingSoundId(), 0u);
    const size_t before = recordedAudioEvents().size();
    overlay->didRecognizeNewIdentifier();
    ASSERT_EQ(recordedAudioEvents().size(), before + 1);
    EXPECT_EQ(recordedAudioEvents().back().soundId, overlay->sounds().trackingSoundId());
}

class CancelRecorder : public KBSOverlayControllerDidCancelDelegate {
public:
    // Keeps each status it is given, so a test can check both how often the cancel came and what
    // it carried.
    void overlayControllerDidCancel(KBSOverlayController&, const Json::Value& status) override {
        statuses.push_back(status);
    }
    std::vector<Json::Value> statuses;
};

TEST_F(OverlayControllerTest, ToolbarSitsAtTheBottomAndCancels) {
    // There is no toolbar to take the caption, and it isn't kept for later: the toolbar made below
    // says "Cancel".
    overlay->setToolBarButtonCaption("lost");
    // From another thread the toolbar is made on the main queue, which the test drains.
    std::atomic<bool> shown{false};
    std::thread caller([&] {
        overlay->showToolBar(true);
        shown = true;
    });
    // Draining has to come before the join. If the call waits for the main queue, joining first
    // would block the only thread that can empty it.
    while (!shown)
        mainQueue()->drain();
    caller.join();
    const auto toolbar = overlay->toolBar();
    ASSERT_TRUE(toolbar);
    // Asking again while the toolbar is shown keeps the same one.
    overlay->showToolBar(true);
    EXPECT_EQ(overlay->toolBar(), toolbar);
    EXPECT_EQ(toolbar->buttonCaption(), "Cancel");
    window->layout();
    EXPECT_EQ(toolbar->frame(), makeRect(0, 480 - KVToolbar::kHeight, 320, KVToolbar::kHeight));

    const auto delegate = std::make_shared<CancelRecorder>();
    overlay->setCancelDelegate(delegate);
    toolbar->buttonItem()->press();
    // One press gives one call, with a null JSON value as its status.
    EXPECT_EQ(delegate->statuses, (std::vector<Json::Value>{Json::Value()}));
    overlay->showToolBar(false);
    EXPECT_EQ(overlay->toolBar(), nullptr);
    EXPECT_EQ(toolbar->superview(), nullptr);
}

TEST_F(OverlayControllerTest, OneBannerAtATimeUntilItHasFaded) {
    overlay->showBannerWithMessage("first", 2);
    // The first banner is still up, so this message is dropped and not queued; it doesn't appear
    // later either.
    overlay->showBannerWithMessage("second", 5);
    const auto banner = overlay->bannerView();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->message(), "first");
    window->layout();
    // The banner keeps 8 points from each side, so it ends at 320 - 8 = 312, and its lower edge is
    // 64 points above the bottom of the window.
    EXPECT_EQ(banner->frame().origin.x, 8);
    EXPECT_EQ(banner->frame().maxX(), 312);
    EXPECT_EQ(banner->frame().maxY(), 480 - 64);

    // The opacity already has its final value 0 when the fade starts, but the view stays in place
    // until the fade is over. Until then it still blocks new banners.
    advance(2);
    EXPECT_EQ(banner->alpha(), 0) << "fading";
    overlay->showBannerWithMessage("during the fade", 1);
    EXPECT_EQ(overlay->bannerView(), banner);
    advance(KBSOverlayController::kBannerFadeSeconds);
    EXPECT_EQ(overlay->bannerView(), nullptr);
    EXPECT_EQ(banner->superview(), nullptr);
    overlay->showBannerWithMessage("again", 1);
    EXPECT_EQ(overlay->bannerView()->message(), "again");
}

TEST_F(OverlayControllerTest, ErrorsCoverTheOverlayUntilCleared) {
    // Both buttons are allowed to show, so it is the error that hides them and not their own
    // settings.
    overlay->setTorchEnabled(true);
    overlay->setCameraSwitchVisibility(KVCameraSwitchButton::kAlways);
    overlay->showError(true, "Error 2: internal error");
    EXPECT_EQ(overlay->recognitionErrorLabel(), nullptr) << "queued on the main queue";
    MainRunLoop::runUntilIdle();
    EXPECT_TRUE(overlay->viewFinder()->isHidden());
    EXPECT_TRUE(overlay->torchButton()->isHidden());
    // While an error is shown, another one doesn't replace its text.
    overlay->showError(true, "Error 4: unsupported image data");
    MainRunLoop::runUntilIdle();
    const auto label = overlay->recognitionErrorLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Error 2: internal error");
    EXPECT_EQ(label->numberOfLines(), 10);
    EXPECT_EQ(label->backgroundColor(), Color::black(0.5));
    // The label is the last subview and therefore covers the other views.
    EXPECT_EQ(subviews().back(), label);
    window->layout();
    EXPECT_EQ(label->frame(), makeRect(0, 0, 320, 480));
    // The error switches the indicator off through a flag of its own, which is set again when the
    // error is cleared.
    EXPECT_FALSE(overlay->viewFinder()->internallySetShouldDrawIndicator());

    overlay->showError(false, "");
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(overlay->recognitionErrorLabel(), nullptr);
    EXPECT_EQ(label->superview(), nullptr);
    EXPECT_TRUE(overlay->viewFinder()->internallySetShouldDrawIndicator());
    EXPECT_FALSE(overlay->viewFinder()->isHidden());
    EXPECT_TRUE(overlay->cameraSwitchButton()->isHidden()) << "the buttons wait for their visibility";

    // The camera permission text uses the same label as the recognition errors, so it can only
    // appear once the earlier error is gone.
    overlay->setMissingCameraPermissionInfoText("No camera");
    overlay->showCameraAuthInfo(true);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(overlay->recognitionErrorLabel()->text(), "No camera");
}

TEST_F(OverlayControllerTest, ButtonImagesAndPlacesComeFromTheHost) {
    const auto button = overlay->torchButton();
    const auto previous = button->torchOnImage();
    // The normal and the pressed image are accepted only as a pair. If one is null, or its
    // resource isn't found, the call returns false and the old images stay.
    EXPECT_FALSE(overlay->setTorchOnImage(Image::create(2, 2), nullptr));
    EXPECT_EQ(button->torchOnImage(), previous);
    EXPECT_FALSE(overlay->setTorchOnImageResource("flashlight-turn-off-icon", "missing", "png"));
    EXPECT_TRUE(overlay->setTorchOffImageResource("camera-swap-icon", "camera-swap-icon-pressed", "png"));
    // Compared by content, because the torch button and the camera button need not share one image
    // object.
    EXPECT_EQ(button->currentImage()->bytes(), overlay->cameraSwitchButton()->cameraSwitchImage()->bytes());

    overlay->setTorchButtonMargins(30, 10, 50, 44);
    overlay->setCameraSwitchButtonMargins(5, 0, 30, 30);
    window->layout();
    // The left margin is used as it is, and the top margin is added to the 20 points of the guide:
    // 20 + 10 = 30.
    EXPECT_EQ(button->frame(), makeRect(30, 30, 50, 44));
    // The camera button counts its margin from the right: 320 - 5 - 30 = 285.
    EXPECT_EQ(overlay->cameraSwitchButton()->frame(), makeRect(285, 20, 30, 30));
    // Set on the button itself and not through the overlay, so layoutWasUpdated() has to tell the
    // overlay to place it again.
    button->setRelativeDimensions(makeRect(0.1, 0.05, 40, 40));
    overlay->layoutWasUpdated();
    window->layout();
    // The fractions apply to the view's full size, and the guide is added below the top: 0.1 * 320
    // = 32 and 20 + 0.05 * 480 = 44.
    EXPECT_EQ(button->frame(), makeRect(32, 44, 40, 40));

    overlay->setTorchEnabled(true);
    overlay->showToolBar(true);
    // Restoring removes the toolbar and goes back to absolute dimensions, but the torch button
    // that was enabled stays visible.
    overlay->restoreDefaults();
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(overlay->toolBar(), nullptr);
    EXPECT_FALSE(button->usesRelativeDimensions());
    // The restored text separates the steps with "->", whereas a new overlay starts with a text
    // that has ">".
    EXPECT_NE(overlay->cameraAuthInfoText().find("Go to Settings -> Privacy -> Camera"), std::string::npos);
}

} // namespace
