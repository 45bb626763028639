/*
 * Drives the torch button, the camera switch button, the toolbar and the banner without an overlay
 * controller around them. The buttons keep a text or image for each state and show the set that
 * belongs to the current one, so the tests change settings for the active and the inactive state
 * and then switch. Device idiom, camera list and main bundle are process-wide settings that have
 * to be in place before the view reads them.
 */
#include "BarcodeScanner/KVBannerView.h"
#include "BarcodeScanner/KVCameraSwitchButton.h"
#include "BarcodeScanner/KVImageUtils.h"
#include "BarcodeScanner/KVToolbar.h"
#include "BarcodeScanner/KVTorchButton.h"
#include "BarcodeScanner/OverlayFixture.h"
#include "base/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace korvane::platform;

using OverlayButtonsTest = OverlayFixture;

// Each call makes a new image object, so the tests can recognise it again by its pointer.
std::shared_ptr<Image> plain(uint8_t gray) {
    return Image::create(2, 2, Color{gray / 255.0, gray / 255.0, gray / 255.0, 1});
}

TEST_F(OverlayButtonsTest, TorchButtonShowsTheStateItsTapWouldChange) {
    const auto button = KVTorchButton::create();
    ASSERT_TRUE(button->torchOffImage() && button->torchOnImage() && button->torchOnPressedImage())
        << "the kit's bundle holds the torch icons";
    EXPECT_EQ(button->torchMode(), KVTorchButton::kNoTorch);
    EXPECT_EQ(button->currentImage(), button->torchOffImage());
    EXPECT_EQ(button->accessibilityLabel(), "Torch Switch (Currently Off)");

    // sendActions() stands for a finished tap and runs the button's own handler.
    button->sendActions(ControlEvent::touchUpInside);
    EXPECT_EQ(button->torchMode(), KVTorchButton::kNoTorch) << "without a torch a tap changes nothing";

    button->setTorchMode(KVTorchButton::kTorchOff);
    button->sendActions(ControlEvent::touchUpInside);
    EXPECT_EQ(button->torchMode(), KVTorchButton::kTorchOn);
    EXPECT_EQ(button->currentImage(), button->torchOnImage());
    EXPECT_EQ(button->imageForState(ControlState::highlighted), button->torchOnPressedImage());
    EXPECT_EQ(button->accessibilityLabel(), "Torch Switch (Currently On)");
    EXPECT_EQ(button->accessibilityHint(), "Double-tap to switch the torch off");

    // Disabling the button changes neither its mode nor its image.
    button->setEnabled(false);
    EXPECT_EQ(button->torchMode(), KVTorchButton::kTorchOn);
    EXPECT_EQ(button->imageForState(ControlState::normal), button->torchOnImage());

    // Images and texts of the other state wait until it comes; null images are ignored.
    const auto newOff = plain(10);
    // The torch is on, so this image is only stored. The null after it must not wipe it out, which
    // shows once the button is switched off.
    button->setTorchOffImage(newOff);
    button->setTorchOffImage(nullptr);
    button->setAccessibilityLabelWhenOff("dark");
    EXPECT_EQ(button->imageForState(ControlState::normal), button->torchOnImage());
    EXPECT_EQ(button->accessibilityLabel(), "Torch Switch (Currently On)");
    // The button is still disabled, but actions sent directly are handled all the same and the
    // mode goes from on to off.
    button->sendActions(ControlEvent::touchUpInside);
    EXPECT_EQ(button->imageForState(ControlState::normal), newOff);
    EXPECT_EQ(button->accessibilityLabel(), "dark");
    // The mode is off now, so the new hint shows at once.
    button->setAccessibilityHintWhenOff("light it");
    EXPECT_EQ(button->accessibilityHint(), "light it");
}

TEST_F(OverlayButtonsTest, ButtonsTakeTheSizeOfTheirActiveDimensions) {
    const auto button = KVCameraSwitchButton::create();
    const auto parent = View::create(makeRect(0, 0, 200, 200));
    parent->addSubview(button);
    EXPECT_FALSE(button->usesRelativeDimensions());
    EXPECT_EQ(button->widthConstraint()->constant, 40);
    // The width and height are points in both kinds of dimensions: 30 by 20 here goes into the
    // constraints unchanged. The last setter called decides which kind is active.
    button->setRelativeDimensions(makeRect(0.1, 0.1, 30, 20));
    EXPECT_TRUE(button->usesRelativeDimensions());
    EXPECT_EQ(button->widthConstraint()->constant, 30);
    EXPECT_EQ(button->heightConstraint()->constant, 20);
    button->setAbsoluteDimensions(makeRect(5, 5, 50, 44));
    EXPECT_FALSE(button->usesRelativeDimensions());
    EXPECT_EQ(button->heightConstraint()->constant, 44);
    EXPECT_EQ(button->frame().size, (Size{50, 44}));
}

TEST_F(OverlayButtonsTest, CameraSwitchNeedsTwoCamerasAndTheRightDevice) {
    struct Case {
        long visibility;
        std::optional<UserInterfaceIdiom> idiom;
        std::vector<int> cameras;
        bool shown;
    };
    const std::vector<int> both{KVSystemEnvironment::kBack, KVSystemEnvironment::kFront};
    // The button shows only if the visibility allows it on this device and there are both a back
    // and a front camera. A device without a known idiom doesn't count as a tablet, and an unknown
    // visibility such as 7 hides the button.
    const Case cases[] = {
        {KVCameraSwitchButton::kNever, UserInterfaceIdiom::pad, both, false},
        {KVCameraSwitchButton::kOnTablets, UserInterfaceIdiom::phone, both, false},
        {KVCameraSwitchButton::kOnTablets, std::nullopt, both, false},
        {KVCameraSwitchButton::kOnTablets, UserInterfaceIdiom::pad, both, true},
        {KVCameraSwitchButton::kAlways, UserInterfaceIdiom::phone, both, true},
        {KVCameraSwitchButton::kAlways, UserInterfaceIdiom::phone, {KVSystemEnvironment::kBack}, false},
        {7, UserInterfaceIdiom::pad, both, false},
    };
    // A tablet with two cameras fulfils the other conditions, so the button can only be hidden by
    // its initial visibility.
    Application::setDeviceForTests({375, 667}, 2, UserInterfaceIdiom::pad);
    KVSystemEnvironment twoCameras;
    twoCameras.cameraPositions = both;
    KVSystemUtils::setEnvironment(twoCameras);
    const auto button = KVCameraSwitchButton::create();
    EXPECT_TRUE(button->isHidden()) << "a new button is set to never show";
    for (const Case& c : cases) {
        Application::setDeviceForTests({375, 667}, 2, c.idiom);
        KVSystemEnvironment environment;
        environment.cameraPositions = c.cameras;
        KVSystemUtils::setEnvironment(environment);
        // The idiom and the cameras are set before this call because it is the one that decides
        // again whether the button is hidden.
        button->setCameraSwitchVisibility(c.visibility);
        EXPECT_EQ(!button->isHidden(), c.shown) << "visibility " << c.visibility;
    }
}

TEST_F(OverlayButtonsTest, CameraSwitchTextsFollowTheFacing) {
    const auto button = KVCameraSwitchButton::create();
    EXPECT_EQ(button->accessibilityLabel(), "Camera Switch (Currently back-facing)");
    // The value 2 is not 0, so it reads as front-facing, though it is not the exact front value 1.
    button->setCameraFacingDirection(2);
    EXPECT_EQ(button->accessibilityLabel(), "Camera Switch (Currently front-facing)");
    EXPECT_EQ(button->accessibilityHint(), "Double-tap to switch to the back-facing camera");
    // A front text applies at once only while the direction is exactly 1.
    button->setAccessibilityLabelWhenFront("front");
    EXPECT_EQ(button->accessibilityLabel(), "Camera Switch (Currently front-facing)");
    // The direction change picks up the label that was stored above.
    button->setCameraFacingDirection(1);
    EXPECT_EQ(button->accessibilityLabel(), "front");
    // The camera faces front, so this hint waits for the direction 0.
    button->setAccessibilityHintWhenBack("to the front");
    button->setCameraFacingDirection(0);
    EXPECT_EQ(button->accessibilityHint(), "to the front");
}

class CancelRecorder : public KVToolbarDelegate {
public:
    void toolbarButtonWasPressed() override { ++presses; }
    int presses = 0;
};

TEST_F(OverlayButtonsTest, ToolbarCaptionComesFromTheApplicationsTable) {
    // The caption falls back to "Cancel" both when the bundle lacks the table and when there is no
    // main bundle.
    EXPECT_EQ(KVToolbar::create()->buttonCaption(), "Cancel") << "the bundle has no table";
    setMainBundle(nullptr);
    EXPECT_EQ(KVToolbar::defaultCaption(), "Cancel");
    TemporaryDirectory application;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the bundle is asked for it.
    std::ofstream(application.path() + "/korvanesdk.strings.json")
        << R"({"korvanesdk_toolbar_button_caption": "Abbrechen"})";
    // Has to come before create(), since the new toolbar is expected to have the translated
    // caption from the start.
    setMainBundle(Bundle::atPath(application.path()));

    const auto toolbar = KVToolbar::create();
    EXPECT_EQ(toolbar->buttonCaption(), "Abbrechen");
    ASSERT_EQ(toolbar->items().size(), 2u);
    EXPECT_TRUE(toolbar->items()[0]->isFlexibleSpace()) << "the button stands at the right";
    EXPECT_EQ(toolbar->items()[1], toolbar->buttonItem());
    EXPECT_EQ(toolbar->constraints().front()->constant, KVToolbar::kHeight);
    toolbar->setButtonCaption("Stop");
    EXPECT_EQ(toolbar->buttonItem()->title(), "Stop");

    const auto delegate = std::make_shared<CancelRecorder>();
    toolbar->setButtonDelegate(delegate);
    toolbar->buttonItem()->press();
    EXPECT_EQ(delegate->presses, 1);
}

TEST_F(OverlayButtonsTest, BannerWrapsItsMessageInsideItsInsets) {
    const auto banner = KVBannerView::create(makeRect(0, 0, 300, 100));
    // The opacity went through single precision, and 0.9f widened to double is not equal to 0.9.
    EXPECT_EQ(banner->backgroundColor(), Color::black(double(0.9f)));
    EXPECT_EQ(banner->layer()->cornerRadius(), 5);
    banner->setMessage("Scan the code on the back of the parcel");
    banner->layoutIfNeeded();
    const auto& label = banner->messageLabel();
    // The insets are 30 at the sides and 16 above and below: 300 - 60 = 240 wide and 100 - 32 = 68
    // high.
    EXPECT_EQ(label->frame(), makeRect(30, 16, 240, 68));
    EXPECT_EQ(label->preferredMaxLayoutWidth(), 240);
    EXPECT_EQ(label->textColor(), Color::white());
    EXPECT_EQ(label->numberOfLines(), 0);
    // 39 characters of 7.2 points in lines of 240: two lines of 14.4 points, and the insets.
    EXPECT_DOUBLE_EQ(banner->intrinsicContentSize().height, 2 * 14.4 + 32);
}

} // namespace
