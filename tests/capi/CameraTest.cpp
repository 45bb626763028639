/*
 * Runs the C camera functions against C++ cameras placed behind opaque handles: the plain dummy,
 * and a fake with fixed answers. The fixture owns one reference to the fake and keeps both the C++
 * pointer and the handle, so a test can steer the object directly and watch the effect through the
 * C calls. The tests cover capacities of output arrays, mode translation, frame descriptions,
 * reference counts and exceptions, which must come back as false or null.
 */
#include "korvane/kv_camera.h"

#include "base/KbDummyCamera.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageDescription.h"
#include "capi/KvHandles.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace {

// A camera with two resolutions, one frame rate, stepwise ranges and one frame; its
// focus calls record the mode and fail when told to throw.
class FakeCamera : public KbDummyCamera {
public:
    FakeCamera() : KbDummyCamera(4) {
        resolution_ = {640, 480};
        imageLayout_ = KbImageType::Gray8U;
    }

    std::vector<KbCameraResolution> supportedResolutions() override { return {{640, 480}, {1280, 720}}; }
    std::optional<KbCameraStepwise> stepwiseResolutions() override {
        // Minimum, maximum and step, each as width and height: widths go from 16 to 1920 in steps
        // of 16, heights from 16 to 1080 in steps of 8. The differing steps show up a swap of the
        // two axes.
        return KbCameraStepwise{{16, 16}, {1920, 1080}, {16, 8}};
    }
    std::vector<KbCameraFramerate> supportedFramerates(KbCameraResolution resolution) override {
        // Only the width decides, so 640 wide gives one rate and 1280 wide gives an empty list,
        // the case where a query has nothing to write.
        if (resolution.width != 640)
            return {};
        return {{1, 30}};
    }
    bool setFocusMode(int32_t mode) override {
        if (throws)
            throw std::runtime_error("device gone");
        lastFocusMode = mode;
        return true;
    }
    std::shared_ptr<KbIImage> getFrame() override {
        // A different exception type from the one in setFocusMode, so the two calls together show
        // that more than one kind is caught.
        if (throws)
            throw std::bad_alloc();
        return frame;
    }

    // Read on each call, so a test can switch it on after the camera has been built and handed
    // out.
    bool throws = false;
    // Starts at -1, which no expected mode equals, so a call that never arrives cannot pass for a
    // recorded one.
    int32_t lastFocusMode = -1;
    std::shared_ptr<KbIImage> frame = std::make_shared<KbImageGray8U>(6, 4);
};

// The camera behind a handle, as if a creating function had handed it out.
class Camera : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so fake_ exists here. This
    // reference is the one the destructor gives back through the handle; the fake must not be
    // deleted directly.
    Camera() { fake_->retain(); }
    ~Camera() override { kv_camera_release(camera_); }

    FakeCamera* fake_ = new FakeCamera();
    KvOpaqueCamera* camera_ = kvHandle<KvOpaqueCamera>(fake_);
};

}  // namespace

TEST(CameraInterface, NoCameraSurvivesCreation) {
    EXPECT_EQ(kv_camera_new(), nullptr);
    EXPECT_EQ(kv_camera_new_with_buffer_count(8), nullptr);
    EXPECT_EQ(kv_camera_new_from_path("/dev/video0", 4), nullptr);
}

TEST(CameraInterface, FrameRates) {
    // The interval is numerator over denominator, 1/30 s, and the rate is the inverse, 30/1. Each
    // function divides by a different field, so each has its own zero case below, where the answer
    // is 0 rather than infinity.
    const KvFramerate thirtieth{1, 30};
    EXPECT_FLOAT_EQ(kv_framerate_get_frame_interval(&thirtieth), 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(kv_framerate_get_fps(&thirtieth), 30.0f);
    const KvFramerate noDenominator{1, 0};
    EXPECT_EQ(kv_framerate_get_frame_interval(&noDenominator), 0.0f);
    const KvFramerate noNumerator{0, 30};
    EXPECT_EQ(kv_framerate_get_fps(&noNumerator), 0.0f);
}

TEST(CameraInterface, TheDummyCameraAnswersAsARefusingCamera) {
    KbDummyCamera* dummy = new KbDummyCamera(4);
    // Takes the reference that the handle stands for; making the handle adds none, as the count of
    // 2 after one more retain shows.
    dummy->retain();
    KvOpaqueCamera* camera = kvHandle<KvOpaqueCamera>(dummy);
    const KvResolution resolution = kv_camera_get_resolution(camera);
    EXPECT_EQ(resolution.width, 0);
    EXPECT_EQ(resolution.height, 0);
    EXPECT_EQ(kv_camera_get_image_layout(camera), 0u);
    EXPECT_EQ(kv_camera_get_resolution_mode(camera), 0);
    EXPECT_EQ(kv_camera_get_framerate_mode(camera), 0);
    KvResolution resolutions[2];
    EXPECT_EQ(kv_camera_query_supported_resolutions(camera, resolutions, 2), 0u);
    KvStepwise stepwise{};
    EXPECT_FALSE(kv_camera_query_supported_resolutions_stepwise(camera, &stepwise));
    KvFramerate rates[2];
    EXPECT_EQ(kv_camera_query_supported_framerates(camera, {640, 480}, rates, 2), 0u);
    EXPECT_FALSE(kv_camera_query_supported_framerates_stepwise(camera, {640, 480}, &stepwise));
    EXPECT_FALSE(kv_camera_request_resolution(camera, {640, 480}));
    EXPECT_FALSE(kv_camera_set_focus_mode(camera, KV_CAMERA_FOCUS_MODE_AUTO));
    EXPECT_FALSE(kv_camera_set_manual_auto_focus_distance(camera, 0.3f));
    EXPECT_FALSE(kv_camera_start_stream(camera));
    EXPECT_FALSE(kv_camera_stop_stream(camera));
    EXPECT_EQ(kv_camera_get_frame(camera, nullptr), nullptr);
    const uint8_t byte = 0;
    EXPECT_FALSE(kv_camera_enqueue_frame_data(camera, &byte));
    kv_camera_retain(camera);
    EXPECT_EQ(dummy->referenceCount(), 2);
    // Two releases match the two retains, and the second gives up the last reference, so neither
    // dummy nor camera may be used afterwards. Releasing null is accepted.
    kv_camera_release(camera);
    kv_camera_release(camera);
    kv_camera_release(nullptr);
}

TEST_F(Camera, QueriesNeverWriteBeyondTheCapacity) {
    // The -1 entries mark untouched slots, so a write past the given capacity becomes visible.
    KvResolution resolutions[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
    // The result is the number of entries written, not the number available: the camera has two
    // resolutions, but room for one gives 1.
    EXPECT_EQ(kv_camera_query_supported_resolutions(camera_, resolutions, 1), 1u);
    EXPECT_EQ(resolutions[0].width, 640);
    EXPECT_EQ(resolutions[1].width, -1);
    EXPECT_EQ(kv_camera_query_supported_resolutions(camera_, resolutions, 3), 2u);
    EXPECT_EQ(resolutions[1].height, 720);
    EXPECT_EQ(resolutions[2].width, -1);

    KvFramerate rates[2] = {};
    EXPECT_EQ(kv_camera_query_supported_framerates(camera_, {640, 480}, rates, 2), 1u);
    EXPECT_EQ(rates[0].denominator, 30u);
    EXPECT_EQ(kv_camera_query_supported_framerates(camera_, {1280, 720}, rates, 2), 0u);

    KvStepwise stepwise{};
    ASSERT_TRUE(kv_camera_query_supported_resolutions_stepwise(camera_, &stepwise));
    EXPECT_EQ(stepwise.minimum[0], 16);
    EXPECT_EQ(stepwise.maximum[1], 1080);
    EXPECT_EQ(stepwise.step[1], 8);
    const KvResolution resolution = kv_camera_get_resolution(camera_);
    EXPECT_EQ(resolution.width, 640);
    EXPECT_EQ(kv_camera_get_image_layout(camera_), KV_IMAGE_LAYOUT_GRAY_8U);
}

TEST_F(Camera, AutoFocusIsModeThreeEverythingElseModeTwo) {
    EXPECT_TRUE(kv_camera_set_focus_mode(camera_, KV_CAMERA_FOCUS_MODE_AUTO));
    EXPECT_EQ(fake_->lastFocusMode, 3);
    // The public value 3 also ends as 2, which shows that modes are translated and not passed
    // through, although 3 is what the camera receives for auto focus.
    for (const KvCameraFocusMode mode : {0, 1, 3, 4, 99}) {
        EXPECT_TRUE(kv_camera_set_focus_mode(camera_, mode));
        EXPECT_EQ(fake_->lastFocusMode, 2) << mode;
    }
}

TEST_F(Camera, FramesFillTheDescription) {
    KbImageDescription* description = new KbImageDescription();
    description->retain();
    const uint8_t* pixels = kv_camera_get_frame(camera_, kvHandle<KvOpaqueImageDescription>(description));
    // The pointer is the image's own memory, not a copy. It stays valid here because the fake
    // keeps its shared pointer to the frame.
    EXPECT_EQ(pixels, fake_->frame->data());
    EXPECT_EQ(description->layout, KbImageType::Gray8U);
    EXPECT_EQ(description->width, 6u);
    EXPECT_EQ(description->height, 4u);
    // Gray pixels take one byte each and the rows have no padding: 6 bytes per row times 4 rows is
    // 24.
    EXPECT_EQ(description->memorySize, 24u);
    EXPECT_EQ(description->firstPlaneRowBytes, 6u);
    EXPECT_EQ(kv_camera_get_frame(camera_, nullptr), pixels);
    description->release();
}

TEST_F(Camera, ExceptionsOfTheCameraBecomeFailures) {
    fake_->throws = true;
    EXPECT_FALSE(kv_camera_set_focus_mode(camera_, KV_CAMERA_FOCUS_MODE_AUTO));
    EXPECT_EQ(kv_camera_get_frame(camera_, nullptr), nullptr);
    // The failed calls must not leave a reference behind, or the fixture's release would no longer
    // be the last one.
    EXPECT_EQ(fake_->referenceCount(), 1);
}
