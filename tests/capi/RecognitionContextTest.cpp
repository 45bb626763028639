/*
 * Feeds frames, separate planes and still images to a recognition context through the C interface,
 * and checks the returned status and frame number. Frame numbers count accepted frames within a
 * sequence, so the tests start a sequence first unless its absence is the point. Where the
 * interface returns nothing to compare, the tests look at the engine object behind the handle. The
 * last tests create contexts with the platform's defaults and check which cache directory they
 * choose and what they delete there.
 */
#include "ScanningFixture.h"

#include "korvane/kv_interface.h"

#include "base/KbDeviceProperties.h"
#include "base/TemporaryDirectory.h"
#include "capi/KvHandles.h"
#include "engine/BcRecognitionContext.h"
#include "platform/KvPlatformImage.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Frames : public ScanningFixture, public ::testing::Test {
protected:
    // Unwraps the opaque handle to reach state that the tested calls do not return. The reference
    // is good only while context_ lives.
    const BcRecognitionContext& engine() const { return *kvObject(context_); }

    // One byte a pixel: 3072 bytes, exactly one packed gray frame of 64 by 48.
    const std::vector<uint8_t> pixels_ = std::vector<uint8_t>(64 * 48, 200);
};

bool sameFrame(KvProcessFrameResult result, KvContextStatusFlag status, uint32_t frameId) {
    return result.status == status && result.frame_id == frameId;
}

}  // namespace

TEST_F(Frames, AreNumberedOnlyInsideAFrameSequence) {
    const KvOpaqueImageDescription* frame = gray(64, 48);
    // Outside a sequence the frame is refused and its number is 0.
    EXPECT_TRUE(sameFrame(process(frame, pixels_), KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE, 0));
    kv_recognition_context_start_new_frame_sequence(context_);
    EXPECT_TRUE(sameFrame(process(frame, pixels_), KV_CONTEXT_STATUS_SUCCESS, 1));
    EXPECT_TRUE(sameFrame(process(frame, pixels_), KV_CONTEXT_STATUS_SUCCESS, 2));
    // A new start without an end in between also sets the numbering back to 1.
    kv_recognition_context_start_new_frame_sequence(context_);
    EXPECT_TRUE(sameFrame(process(frame, pixels_), KV_CONTEXT_STATUS_SUCCESS, 1));
    kv_recognition_context_end_frame_sequence(context_);
    EXPECT_TRUE(sameFrame(process(frame, pixels_), KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE, 0));
    EXPECT_EQ(engine().frameSequenceCounter(), 0u);
}

// A refused frame reports the number that the next accepted frame will get: after frame 1 the
// refusals below say 2, and so does the good frame at the end.
TEST_F(Frames, RefusedDescriptionsKeepTheFrameNumber) {
    kv_recognition_context_start_new_frame_sequence(context_);
    EXPECT_TRUE(sameFrame(process(gray(64, 48), pixels_), KV_CONTEXT_STATUS_SUCCESS, 1));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(sameFrame(process(gray(64, 48, KV_IMAGE_LAYOUT_UNKNOWN), pixels_),
                          KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA, 2));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unsupported image layout.\n");

    // Planes that reach beyond the described memory are never read.
    KvOpaqueImageDescription* tooSmall = gray(64, 48);
    kv_image_description_set_memory_size(tooSmall, 64 * 48 - 1);
    KvOpaqueImageDescription* paddedRows = gray(64, 48);
    // 48 rows set 80 bytes apart end at 47 * 80 + 64 = 3824 bytes, more than the 3072 in pixels_.
    // Packed RGB would need 9216 and the biplanar layout 4608.
    kv_image_description_set_first_plane_row_bytes(paddedRows, 80);
    KvOpaqueImageDescription* rgb = gray(64, 48, KV_IMAGE_LAYOUT_RGB_8U);
    KvOpaqueImageDescription* nv12 = gray(64, 48, KV_IMAGE_LAYOUT_YPCBCR_420_BIPLANAR);
    for (const KvOpaqueImageDescription* refused : {tooSmall, paddedRows, rgb, nv12})
        EXPECT_TRUE(sameFrame(process(refused, pixels_), KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES, 2));

    EXPECT_TRUE(sameFrame(process(gray(64, 48), pixels_), KV_CONTEXT_STATUS_SUCCESS, 2));
}

// Colour frames are read with tightly packed rows, so their size is checked by
// those rows, not by the row bytes the description gives.
TEST_F(Frames, ColourFramesMustHoldTheirPackedRows) {
    struct Case {
        KvImageLayout layout;
        uint32_t width, height, rowBytes, memorySize;
        KvContextStatusFlag status;
    };
    // The first, second and fourth cases would fit if the given row bytes counted: in the second,
    // 99 * 3 + 300 is exactly 597, but packed rows need 30000. The third is one byte short of its
    // 12288. The last is accepted although rows of 1024 bytes would run far past its memory.
    const Case cases[] = {
        {KV_IMAGE_LAYOUT_RGB_8U, 230, 24, 230, 8192, KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES},
        {KV_IMAGE_LAYOUT_RGB_8U, 100, 100, 3, 597, KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES},
        {KV_IMAGE_LAYOUT_RGBA_8U, 64, 48, 64, 64 * 48 * 4 - 1, KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES},
        {KV_IMAGE_LAYOUT_ARGB_8U, 64, 48, 8, 64 * 48, KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES},
        {KV_IMAGE_LAYOUT_RGB_8U, 64, 48, 64 * 3, 64 * 48 * 3, KV_CONTEXT_STATUS_SUCCESS},
        {KV_IMAGE_LAYOUT_RGBA_8U, 64, 48, 1024, 64 * 48 * 4, KV_CONTEXT_STATUS_SUCCESS},
    };
    kv_recognition_context_start_new_frame_sequence(context_);
    for (const Case& c : cases) {
        KvOpaqueImageDescription* frame = gray(c.width, c.height, c.layout);
        kv_image_description_set_first_plane_row_bytes(frame, c.rowBytes);
        kv_image_description_set_memory_size(frame, c.memorySize);
        // Exactly the described bytes, so that a read past them is caught.
        const std::vector<uint8_t> bytes(c.memorySize, 90);
        EXPECT_EQ(process(frame, bytes).status, c.status) << c.layout << " " << c.width << "x" << c.height;
    }
}

TEST_F(Frames, EveryLayoutOfTheInterfaceIsTaken) {
    // Four bytes a pixel leave room for the widest of the layouts, so one buffer can serve the
    // whole loop.
    std::vector<uint8_t> bytes(64 * 48 * 4, 128);
    kv_recognition_context_start_new_frame_sequence(context_);
    uint32_t frameId = 1;
    // The layouts are single bits from 1 to 0x100. The frame number has to rise with each one,
    // which shows that none was refused.
    for (const KvImageLayout layout : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x100u}) {
        KvOpaqueImageDescription* frame = gray(64, 48, layout);
        kv_image_description_set_memory_size(frame, static_cast<uint32_t>(bytes.size()));
        EXPECT_TRUE(sameFrame(process(frame, bytes), KV_CONTEXT_STATUS_SUCCESS, frameId++)) << layout;
    }
}

TEST(ContextStatus, MessagesOfEveryStatus) {
    EXPECT_STREQ(kv_context_status_flag_get_message(1), "Frame processing succeeded without any errors.");
    EXPECT_STREQ(kv_context_status_flag_get_message(2),
                 "The context encountered an internal error. Please report a bug.");
    EXPECT_STREQ(kv_context_status_flag_get_message(3),
                 "The function kv_recognition_context_process_frame() was called without a prior call to "
                 "kv_recognition_context_start_new_frame_sequence().");
    EXPECT_STREQ(kv_context_status_flag_get_message(4),
                 "The provided image data is not supported by the recognition context.");
    EXPECT_STREQ(kv_context_status_flag_get_message(5),
                 "The provided image data has missing or incompatible properties.");
    // Values on both sides of the known range 1 to 5, up to the largest 32-bit one, share a single
    // fallback message.
    for (const KvContextStatusFlag unknown : {0u, 6u, 255u, 0xFFFFFFFFu})
        EXPECT_STREQ(kv_context_status_flag_get_message(unknown), "The context status is unknown.");
}

namespace {

// Starts with a running sequence and three planes that together form a valid frame; the tests copy
// a plane and spoil one property of the copy.
class Planes : public Frames {
protected:
    Planes() {
        kv_recognition_context_start_new_frame_sequence(context_);
        luma_ = {KV_IMAGE_CHANNEL_Y, 64, 48, 1, 0, 1, 1, pixels_.data()};
        // Chroma planes give their size in frame pixels, not samples: 64 by 48 with subsampling 2
        // both ways is 32 by 24 samples. Row bytes of 0 leave the row length to be computed.
        u_ = {KV_IMAGE_CHANNEL_U, 64, 48, 1, 0, 2, 2, pixels_.data()};
        v_ = {KV_IMAGE_CHANNEL_V, 64, 48, 1, 0, 2, 2, pixels_.data()};
    }

    KvProcessFrameResult processPlanes(std::vector<KvImagePlane> planes) {
        return kv_recognition_context_process_planes(context_, planes.data(), static_cast<uint32_t>(planes.size()));
    }

    KvImagePlane luma_{};
    KvImagePlane u_{};
    KvImagePlane v_{};
};

}  // namespace

TEST_F(Planes, OnlyLumaAndBothChromaPlanesMakeAFrame) {
    EXPECT_TRUE(sameFrame(processPlanes({luma_, u_, v_}), KV_CONTEXT_STATUS_SUCCESS, 1));
    // The channels identify the planes, so their order does not matter.
    EXPECT_TRUE(sameFrame(processPlanes({v_, luma_, u_}), KV_CONTEXT_STATUS_SUCCESS, 2));

    testing::internal::CaptureStderr();
    // From here on the refusals keep reporting 3, the number of the next frame that would be
    // accepted.
    EXPECT_TRUE(sameFrame(processPlanes({luma_, u_}), KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA, 3));
    KvImagePlane red = luma_;
    red.channel = KV_IMAGE_CHANNEL_RED;
    // A surplus plane is refused like a missing one, even though the three needed planes are
    // there.
    EXPECT_TRUE(sameFrame(processPlanes({luma_, u_, v_, red}), KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA, 3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unsupported image format\nUnsupported image format\n");

    KvImagePlane missing = u_;
    missing.data = nullptr;
    KvImagePlane huge = luma_;
    // 2^31 is one more than a signed 32-bit integer can hold and would turn negative in one.
    huge.width = 0x80000000u;
    // A computed row length of 2^32 bytes must not wrap to 0.
    KvImagePlane wrapping = u_;
    wrapping.width = 0x40000000u;
    wrapping.row_bytes = 0;
    wrapping.pixel_stride = 4;
    // Without subsampling the full 2^30 samples count, and at 4 bytes each they make the 2^32.
    wrapping.x_subsampling = 1;
    for (const std::vector<KvImagePlane>& refused :
         {std::vector<KvImagePlane>{luma_, missing, v_}, std::vector<KvImagePlane>{huge, u_, v_},
          std::vector<KvImagePlane>{luma_, wrapping, v_}})
        EXPECT_TRUE(sameFrame(processPlanes(refused), KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES, 3));

    kv_recognition_context_end_frame_sequence(context_);
    // The planes are incomplete too, but the missing sequence is what gets reported, so it takes
    // precedence.
    EXPECT_TRUE(sameFrame(processPlanes({luma_, u_}), KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE, 0));
}

// The frame is as large as its first plane; a plane narrower or lower than that
// would be read beyond its own bytes.
TEST_F(Planes, PlanesSmallerThanTheFirstAreRefused) {
    const std::vector<uint8_t> smallLuma(8 * 4, 90);
    const std::vector<uint8_t> smallChroma(4 * 2, 128);
    // The narrow plane describes 8 * 48 = 384 bytes and the low one 64 * 4 = 256, while only 32
    // are behind them. The refusal therefore has to come before the pixels are read.
    const KvImagePlane narrowLuma{KV_IMAGE_CHANNEL_Y, 8, 48, 1, 0, 1, 1, smallLuma.data()};
    const KvImagePlane lowLuma{KV_IMAGE_CHANNEL_Y, 64, 4, 1, 0, 1, 1, smallLuma.data()};
    const KvImagePlane smallV{KV_IMAGE_CHANNEL_V, 8, 4, 1, 0, 2, 2, smallChroma.data()};
    // In the first two sets u_ leads and makes the frame 64 by 48, so the luma plane is the one
    // that falls short. In the third the luma leads and V is too small.
    for (const std::vector<KvImagePlane>& refused :
         {std::vector<KvImagePlane>{u_, narrowLuma, v_}, std::vector<KvImagePlane>{u_, lowLuma, v_},
          std::vector<KvImagePlane>{luma_, u_, smallV}})
        EXPECT_TRUE(sameFrame(processPlanes(refused), KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES, 1));
    // The reverse is allowed: the frame is 8 by 4 and the larger chroma planes are read only in
    // part. It gets number 1, since the refusals used none up.
    const KvImagePlane smallLumaPlane{KV_IMAGE_CHANNEL_Y, 8, 4, 1, 0, 1, 1, smallLuma.data()};
    EXPECT_TRUE(sameFrame(processPlanes({smallLumaPlane, u_, v_}), KV_CONTEXT_STATUS_SUCCESS, 1));
}

TEST_F(Frames, StillImagesRunInASequenceOfTheirOwn) {
    const KvPlatformImage image{pixels_.data(), 64, 48, 0, KV_PLATFORM_PIXEL_FORMAT_GRAY_8,
                                KV_PLATFORM_IMAGE_ORIENTATION_UP};
    kv_recognition_context_start_new_frame_sequence(context_);
    EXPECT_EQ(kv_recognition_context_process_image(context_, &image), KV_CONTEXT_STATUS_SUCCESS);
    // The image does not join the sequence started above: the count is back at 0 afterwards.
    EXPECT_EQ(engine().frameSequenceCounter(), 0u);

    KvPlatformImage undrawable = image;
    undrawable.format = 2;
    // More pixels than any bitmap can hold; the pixels are never read.
    KvPlatformImage tooLarge = image;
    // The product of the two sides is 2^64 - 2^33 + 1, which would shrink to 1 in a 32-bit pixel
    // count.
    tooLarge.width = tooLarge.height = 0xFFFFFFFFu;
    // The casts give the list a single element type; a bare nullptr among the pointers would keep
    // it from being deduced.
    for (const KvPlatformImage* refused : {static_cast<const KvPlatformImage*>(nullptr),
                                           static_cast<const KvPlatformImage*>(&undrawable),
                                           static_cast<const KvPlatformImage*>(&tooLarge)})
        EXPECT_EQ(kv_recognition_context_process_image(context_, refused), KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA);
}

TEST_F(Frames, ReportsReachTheEngine) {
    kv_recognition_context_report_camera_facing_direction(context_, KV_CAMERA_FACING_DIRECTION_FRONT);
    EXPECT_EQ(engine().deviceProperties().camera(), KbDeviceProperties::FrontFacing);
    // A value that names no direction resets the camera to Unknown; the earlier front-facing
    // report does not survive it.
    kv_recognition_context_report_camera_facing_direction(context_, 7);
    EXPECT_EQ(engine().deviceProperties().camera(), KbDeviceProperties::Unknown);
    kv_recognition_context_seed_rand(context_, 5);
    EXPECT_TRUE(engine().randomSeeded());
    kv_recognition_context_set_fake_dt(context_, 0.25f);
    kv_recognition_context_start_new_frame_sequence(context_);
    process(gray(64, 48), pixels_);
    // The set interval is used in place of measured time once a frame has been processed. 0.25 is
    // exact in binary, so plain equality is enough.
    EXPECT_EQ(engine().frameInterval(), 0.25f);

    // These calls give nothing back to compare. They have to accept their arguments, a null device
    // name included, and leave no reference behind.
    kv_recognition_context_report_device_orientation(context_, KV_DEVICE_ORIENTATION_PORTRAIT);
    kv_recognition_context_report_auto_focus_start(context_);
    kv_recognition_context_report_auto_focus_done(context_);
    kv_recognition_context_set_device_name(context_, nullptr);
    kv_recognition_context_set_geographical_location(context_, 47.4f, 8.5f);
    // The fixture's handle holds the one reference. A call that kept another would leave a higher
    // count and the context would outlive its release.
    EXPECT_EQ(kvObject(context_)->referenceCount(), 1);
}

// The expected values are those the fixture passes when it creates the context, so a change there
// has to be repeated here. Both data paths point to the same directory.
TEST_F(Frames, TheFullCreationTakesEveryFact) {
    const KbDeviceProperties& properties = engine().deviceProperties();
    EXPECT_EQ(properties.writableDataPath(), cache_.path());
    EXPECT_EQ(properties.secondDataPath(), cache_.path());
    EXPECT_EQ(properties.platform(), "linux");
    EXPECT_EQ(properties.platformVersion(), "6.1");
    EXPECT_EQ(properties.framework(), "test");
    EXPECT_EQ(properties.deviceModel(), "x86_64");
}

namespace {

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    // The old value is copied because setenv may invalidate the pointer from getenv. The name is
    // kept only as a pointer and has to outlive the object, as a string literal does.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        // Tells an unset variable from an empty one, since old_ is empty in both cases.
        had_ = std::getenv(name) != nullptr;
        setenv(name, value.c_str(), 1);
    }
    // The environment belongs to the whole process, so a value left behind would reach the tests
    // that run later.
    ~ScopedVariable() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace

// Prepares a cache with a folder, a file and a link whose names begin with lutavorne, next to a
// file that does not, then creates and releases a context. Only the last file may remain in the
// cache.
TEST(PlatformContext, CachesInTheUsersCacheDirectoryAndClearsOnlyStaleFoldersInsideIt) {
    const TemporaryDirectory home;
    const TemporaryDirectory outside;
    const std::filesystem::path kit = std::filesystem::path(home.path()) / "cache" / "korvane";
    std::filesystem::create_directories(kit / "lutavorne-tables");
    std::ofstream(kit / "lutavorne-tables" / "table.bin") << "old";
    std::ofstream(kit / "lutavorne.bin") << "old";
    std::ofstream(kit / "patterns.bin") << "kept";
    // This name would match as well, so it disappears if the clearing follows the link instead of
    // removing just the link.
    std::ofstream(std::filesystem::path(outside.path()) / "lutavorne-other") << "kept";
    std::filesystem::create_directory_symlink(outside.path(), kit / "lutavorne-link");

    // The trailing slash must not show up doubled in the data path, which is compared as text
    // below. Declared after home, the variable is restored before that directory object is
    // destroyed.
    const ScopedVariable cache("XDG_CACHE_HOME", home.path() + "/cache/");
    KvOpaqueRecognitionContext* context = kv_recognition_context_new("device");
    const KbDeviceProperties& properties = kvObject(context)->deviceProperties();
    EXPECT_EQ(properties.writableDataPath(), kit.string());
    EXPECT_EQ(properties.framework(), "native_low_level");
    // The expected model and version come from the running machine, so the test does not depend on
    // where it runs.
    utsname machine{};
    ASSERT_EQ(uname(&machine), 0);
    EXPECT_EQ(properties.deviceModel(), machine.machine);
    EXPECT_EQ(properties.platformVersion(), machine.release);
    EXPECT_EQ(properties.platform(), "linux");
    kv_recognition_context_release(context);

    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(kit))
        left.push_back(entry.path().filename().string());
    // Directory order is unspecified, but with a single name expected the lists can be compared
    // directly.
    EXPECT_EQ(left, std::vector<std::string>{"patterns.bin"});
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(outside.path()) / "lutavorne-other"));
}

TEST(PlatformContext, WithoutAnAbsoluteCacheVariableTheHomeCacheIsUsed) {
    const TemporaryDirectory home;
    const ScopedVariable homeVariable("HOME", home.path());
    // A relative path here is passed over, and the cache goes to .cache below HOME.
    const ScopedVariable cache("XDG_CACHE_HOME", "relative/cache");
    KvOpaqueRecognitionContext* context = kv_recognition_context_new_with_framework("framework", nullptr);
    EXPECT_EQ(kvObject(context)->deviceProperties().writableDataPath(), home.path() + "/.cache/korvane");
    EXPECT_EQ(kvObject(context)->deviceProperties().framework(), "framework");
    // The test did not create this directory, so making the context has to create it along with
    // its parent.
    EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/.cache/korvane"));
    kv_recognition_context_release(context);
}
