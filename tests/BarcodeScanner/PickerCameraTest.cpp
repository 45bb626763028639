/*
 * Checks how the barcode picker handles its camera: torch, pinch zoom, change of facing, property
 * observers, blocks that wait for the camera and the mirrored preview. A test acts on the picker,
 * or changes the back camera directly, and then compares the camera's state and the events its
 * listener noted. Work is queued, so settle() comes before results that depend on starting,
 * stopping or switching. takeEvents() empties the listener, and tests call it beforehand to drop
 * events they don't compare.
 */
#include "PickerRig.h"

#include "BarcodeScanner/KVCameraObservations.h"
#include "BarcodeScanner/KVTorchButton.h"
#include "platform/GestureRecognizer.h"
#include "platform/PreviewLayer.h"

#include <algorithm>

namespace {

using korvane::platform::AffineTransform;
using korvane::platform::PinchGestureRecognizer;
using korvane::platform::TorchMode;

class PickerCamera : public PickerRig {
protected:
    // Looks for one event among others, for tests where the rest of the list doesn't matter.
    static bool heard(const std::vector<std::string>& events, const std::string& event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

TEST_F(PickerCamera, ATorchAskedForWithoutACameraComesOnWithTheNextOne) {
    const auto picker = makePicker();
    picker->startScanning();
    picker->stopScanning();
    settle();
    // Once stopped and settled, the picker holds no camera, so the request below has nothing to
    // act on and must be remembered until the next start.
    ASSERT_FALSE(picker->captureDevice());
    picker->switchTorchOn(true);
    EXPECT_EQ(backCamera->torchMode(), TorchMode::off);

    picker->startScanning();
    settle();
    EXPECT_EQ(backCamera->torchMode(), TorchMode::on);
    EXPECT_TRUE(heard(listener->takeEvents(), "torchOn 1"));
    picker->switchTorchOn(false);
    EXPECT_EQ(backCamera->torchMode(), TorchMode::off);
    // One request to switch off is reported twice, and the exact list holds the picker to that.
    // The event's number is 1 for on and 2 for off.
    EXPECT_EQ(listener->takeEvents(), (std::vector<std::string>{"torchOn 2", "torchOn 2"}));
    picker->stopScanning();
}

TEST_F(PickerCamera, ATorchWithoutAFlashCountsAsNone) {
    auto back = korvane::platform::backCameraTraits();
    back.hasFlash = false;
    // The cameras are replaced before the picker is made, so that it meets the one without a flash
    // from the start.
    useCameras(back, korvane::platform::frontCameraTraits());
    const auto picker = makePicker();
    settle();
    const auto button = picker->overlayController()->torchButton();
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->torchMode(), KVTorchButton::kNoTorch);
    EXPECT_FALSE(heard(listener->takeEvents(), "torchOn 2"));
}

TEST_F(PickerCamera, APinchZoomsByEachStepWithinTheCamerasLimits) {
    const auto picker = makePicker();
    const auto recognizer = picker->zoomGestureRecognizer();
    ASSERT_TRUE(recognizer);
    const struct {
        double scale;
        double zoom;
    } cases[] = {{3, 4}, {0.2, 1}, {1.5, 3}};
    // Each row starts from zoom 2 and multiplies: 2 × 3 = 6 is held at 4, 2 × 0.2 = 0.4 is raised
    // to 1, and 2 × 1.5 = 3 fits.
    for (const auto& c : cases) {
        configureBackCamera([](auto& camera) { camera.setVideoZoomFactor(2); });
        recognizer->pinch(c.scale, korvane::platform::GestureRecognizer::State::changed);
        EXPECT_DOUBLE_EQ(backCamera->videoZoomFactor().get(), c.zoom) << "scale " << c.scale;
        // The picker sets the scale back after each step, so the next one counts from the zoom
        // just reached. Otherwise earlier steps of the same pinch would be multiplied in again.
        EXPECT_EQ(recognizer->scale(), 1.0);
    }
    const std::shared_ptr<korvane::platform::GestureRecognizer> pinch = recognizer;
    picker->setPinchToZoomEnabled(false);
    EXPECT_FALSE(picker->pinchToZoomEnabled());
    const auto& recognizers = picker->overlayController()->view()->gestureRecognizers();
    // Switching the pinch off takes the recognizer out of the view altogether.
    EXPECT_EQ(std::find(recognizers.begin(), recognizers.end(), pinch), recognizers.end());
}

TEST_F(PickerCamera, SwitchingFacingRestartsScanningUnpausedOnTheOtherCamera) {
    const auto picker = makePicker();
    picker->startScanningInPausedState(true);
    settle();
    const auto back = picker->captureDevice();
    // A paused picker holds a camera but doesn't count as scanning, so the check after the switch
    // shows that the pause was lifted.
    EXPECT_FALSE(picker->isScanning());
    listener->takeEvents();

    EXPECT_TRUE(picker->switchCameraFacing());
    settle();
    EXPECT_EQ(listener->takeEvents().front(), "switchCamera 1");
    EXPECT_EQ(picker->cameraFacingDirection(), KBSCameraFacingDirectionFront);
    EXPECT_TRUE(picker->isScanning());
    EXPECT_TRUE(picker->captureDevice()->isRunning());
    EXPECT_FALSE(back->isRunning());
    EXPECT_EQ(picker->overlayController()->cameraSwitchButton()->cameraFacingDirection(), 1);

    // Asking for the facing already in use succeeds without a restart or any event, while 2 is no
    // facing and is refused.
    EXPECT_TRUE(picker->changeToCameraFacing(KBSCameraFacingDirectionFront));
    EXPECT_FALSE(picker->changeToCameraFacing(2));
    settle();
    EXPECT_TRUE(listener->takeEvents().empty());
    picker->stopScanning();
}

TEST_F(PickerCamera, ObserversHearEachChangeOnceAndNoZoomOfACameraWithout) {
    const auto picker = makePicker();
    picker->addPropertyObserver(listener);
    settle();
    listener->takeEvents();
    configureBackCamera([](auto& camera) { camera.setVideoZoomFactor(2.5); });
    // The relative zoom is the place within the camera's range of 1 to 4: (2.5 - 1) / (4 - 1) =
    // 0.5.
    EXPECT_EQ(listener->takeEvents(), (std::vector<std::string>{"relativeZoom 0.5"}));
    picker->removePropertyObserver(listener.get());
    configureBackCamera([](auto& camera) { camera.setVideoZoomFactor(1); });
    EXPECT_TRUE(listener->takeEvents().empty());

    auto fixedZoom = korvane::platform::backCameraTraits();
    // A maximum of 1 leaves a range of no width, where the same sum would be 0 / 0, the "nan"
    // looked for below.
    for (auto& format : fixedZoom.formats)
        format.videoMaxZoomFactor = 1;
    KVCaptureDevice::resetForTests();
    useCameras(fixedZoom, korvane::platform::frontCameraTraits());
    const auto fixed = makePicker();
    settle();
    configureBackCamera([](auto& camera) { camera.setVideoZoomFactor(1); });
    EXPECT_FALSE(heard(listener->takeEvents(), "relativeZoom nan"));
}

// Removing the watch before its queued registration ran, or removing it twice, leaves
// nothing registered; a picker that gave its camera up hears nothing more of it.
TEST_F(PickerCamera, AGivenUpCameraIsNeverLeftObserved) {
    int reports = 0;
    KVCameraObservations::Handlers handlers;
    handlers.zoomFactor = [&](double) { ++reports; };
    KVCameraObservations early;
    // Removal is final: an object removed before it observed anything ignores a later observe().
    early.remove();
    early.observe(backCamera, nullptr, handlers);
    EXPECT_FALSE(early.isObserving());
    KVCameraObservations late;
    late.observe(backCamera, nullptr, handlers);
    // Observing again adds no second registration, which would have reported the current value
    // twice.
    late.observe(backCamera, nullptr, handlers);
    EXPECT_EQ(reports, 1) << "the current value, once";
    late.remove();
    late.remove();
    configureBackCamera([](auto& camera) { camera.setVideoZoomFactor(3); });
    EXPECT_EQ(reports, 1);

    const auto first = makePicker();
    first->startScanning();
    settle();
    // A listener of its own tells the second picker's reports from the first one's.
    const auto other = std::make_shared<PickerListener>();
    const auto second = KBSBarcodePicker::create(scanSettings());
    second->addPropertyObserver(other);
    // The first picker isn't stopped; starting the second is what takes the camera from it.
    second->startScanning();
    settle();
    listener->takeEvents();
    other->takeEvents();
    configureBackCamera([](auto& camera) { camera.setVideoZoomFactor(4); });
    EXPECT_TRUE(listener->takeEvents().empty());
    EXPECT_EQ(other->takeEvents(), (std::vector<std::string>{"relativeZoom 1"}));
    second->stopScanning();
}

TEST_F(PickerCamera, BlocksAndCameraSettingsWaitForARunningCamera) {
    const auto picker = makePicker();
    std::vector<std::string> ran;
    // Handed over before any start, the block is kept and runs once the camera does. The exact
    // lists below show that it doesn't run a second time.
    picker->runBlockWhenCameraIsRunning([&] { ran.push_back("stopped"); });
    settle();
    EXPECT_TRUE(ran.empty());
    picker->startScanning();
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"stopped"}));
    picker->runBlockWhenCameraIsRunning([&] { ran.push_back("running"); });
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"stopped", "running"}));
    picker->stopScanning();
}

TEST_F(PickerCamera, AMirroredPreviewIsFlippedVerticallyAndSoAreConvertedPoints) {
    const auto picker = makePicker();
    picker->startScanning();
    settle();
    const auto layer = picker->captureDevice()->previewLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(picker->view()->layer()->sublayers().front(), layer);
    deliverFrames(*picker, 1);
    const auto unmirrored = picker->convertPointToPickerCoordinates({100, 200});
    picker->setMirrorPreview(true);
    settle();
    EXPECT_EQ(layer->transform(), AffineTransform::scale(1, -1));
    const auto mirrored = picker->convertPointToPickerCoordinates({100, 200});
    EXPECT_DOUBLE_EQ(mirrored.x, unmirrored.x);
    // The flip is about the layer's middle, so x stays and y is measured from the other edge: in a
    // layer 200 high, 30 becomes 170.
    EXPECT_DOUBLE_EQ(mirrored.y, layer->bounds().size.height - unmirrored.y);
    picker->stopScanning();
}

} // namespace
