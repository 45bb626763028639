/*
 * Checks three parts of the image interface: the fields of an image description, loading a raw
 * frame from disk, and the sharpness test. The loading tests write a pixel file and a text file of
 * properties into a temporary directory, load the pair and compare the resulting description and
 * bytes. The sharpness tests share a synthetic frame that is flat on one side and striped on the
 * other, and vary the area, the layout or the declared sizes to see when the answer changes.
 */
#include "korvane/kv_image.h"

#include "base/TemporaryDirectory.h"
#include "base/YuvFrames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A new description released with the test.
class ImageDescription : public ::testing::Test {
protected:
    ~ImageDescription() override { kv_image_description_release(description_); }

    KvOpaqueImageDescription* description_ = kv_image_description_new();
};

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the loader opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST_F(ImageDescription, StartsEmptyAndKeepsAllThirtyTwoBits) {
    EXPECT_EQ(kv_image_description_get_width(description_), 0u);
    EXPECT_EQ(kv_image_description_get_height(description_), 0u);
    EXPECT_EQ(kv_image_description_get_memory_size(description_), 0u);
    EXPECT_EQ(kv_image_description_get_first_plane_offset(description_), 0u);
    EXPECT_EQ(kv_image_description_get_first_plane_row_bytes(description_), 0u);
    EXPECT_EQ(kv_image_description_get_second_plane_offset(description_), 0u);
    EXPECT_EQ(kv_image_description_get_second_plane_row_bytes(description_), 0u);
    EXPECT_EQ(kv_image_description_get_layout(description_), KV_IMAGE_LAYOUT_UNKNOWN);

    // The largest 32-bit value shows that the width is neither narrowed nor given a sign. The
    // other fields get different small numbers, so a setter that wrote to a neighbouring field
    // would be noticed.
    kv_image_description_set_width(description_, 0xFFFFFFFF);
    kv_image_description_set_height(description_, 2);
    kv_image_description_set_memory_size(description_, 3);
    kv_image_description_set_first_plane_offset(description_, 4);
    kv_image_description_set_first_plane_row_bytes(description_, 5);
    kv_image_description_set_second_plane_offset(description_, 6);
    kv_image_description_set_second_plane_row_bytes(description_, 7);
    EXPECT_EQ(kv_image_description_get_width(description_), 0xFFFFFFFFu);
    EXPECT_EQ(kv_image_description_get_height(description_), 2u);
    EXPECT_EQ(kv_image_description_get_memory_size(description_), 3u);
    EXPECT_EQ(kv_image_description_get_first_plane_offset(description_), 4u);
    EXPECT_EQ(kv_image_description_get_first_plane_row_bytes(description_), 5u);
    EXPECT_EQ(kv_image_description_get_second_plane_offset(description_), 6u);
    EXPECT_EQ(kv_image_description_get_second_plane_row_bytes(description_), 7u);
}

TEST_F(ImageDescription, LayoutsReadBackAndUnknownOnesAreStoredAsUnknown) {
    for (const KvImageLayout layout : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x100u}) {
        kv_image_description_set_layout(description_, layout);
        EXPECT_EQ(kv_image_description_get_layout(description_), layout);
    }
    // Two known bits together, the first bit past the known ones, and all bits set.
    for (const KvImageLayout layout : {0x3u, 0x200u, 0xFFFFFFFFu}) {
        // A known layout goes in first; otherwise UNKNOWN could simply be left over from the start
        // or from the previous turn.
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_layout(description_, layout);
        EXPECT_EQ(kv_image_description_get_layout(description_), KV_IMAGE_LAYOUT_UNKNOWN) << layout;
    }
}

TEST(ImageLoad, AMissingFileLeavesTheOutputAlone) {
    // A marker address that is compared but never dereferenced. Finding it unchanged proves that a
    // failed load does not write to the output, not even null.
    KvOpaqueImage* image = reinterpret_cast<KvOpaqueImage*>(0x1);
    EXPECT_EQ(kv_image_load("/nonexistent/frame.bytes", &image), 0);
    EXPECT_EQ(image, reinterpret_cast<KvOpaqueImage*>(0x1));
}

TEST(ImageLoad, ATwoPlaneFrameKeepsItsPlanesAndItsBufferStart) {
    const yuvframes::Frame frame = yuvframes::makeFrame(KbImageType::YCrCb420BiPlanar, 2);
    const KbImageDescription& d = frame.description;
    TemporaryDirectory directory;
    const std::string raw = directory.path() + "/frame.bytes";
    writeBytes(raw, frame.bytes);
    // Only the path of the raw file is passed to the loader, so the name of the property file has
    // to follow from it: "frame.bytes" goes with "framekv_prop".
    std::ofstream(directory.path() + "/framekv_prop")
        << "format=yCrCb420BiPlanar\nwidth=4\nheight=4\nmemorySize=" << d.memorySize << "\nyOffset="
        << d.firstPlaneOffset << "\nyRowBytes=" << d.firstPlaneRowBytes << "\ncbCrOffset=" << d.secondPlaneOffset
        << "\ncbCrRowBytes=" << d.secondPlaneRowBytes << "\n";

    KvOpaqueImage* image = nullptr;
    // The gray frame of the next test, with a single plane, also gives 2, so the result is not a
    // count of planes. The missing file gave 0.
    ASSERT_EQ(kv_image_load(raw.c_str(), &image), 2);
    ASSERT_NE(image, nullptr);
    const KvOpaqueImageDescription* description = kv_image_get_description(image);
    EXPECT_EQ(kv_image_description_get_layout(description), KV_IMAGE_LAYOUT_YPCRCB_420_BIPLANAR);
    EXPECT_EQ(kv_image_description_get_width(description), 4u);
    EXPECT_EQ(kv_image_description_get_height(description), 4u);
    EXPECT_EQ(kv_image_description_get_first_plane_offset(description), 2u);
    // Rows are 6 bytes apart for a width of 4, which leaves two bytes of padding per row.
    EXPECT_EQ(kv_image_description_get_first_plane_row_bytes(description), 6u);
    EXPECT_EQ(kv_image_description_get_second_plane_offset(description), d.secondPlaneOffset);
    EXPECT_EQ(kv_image_description_get_second_plane_row_bytes(description), 6u);

    const uint8_t* data = kv_image_get_data(image);
    const std::vector<unsigned char> loaded(data, data + frame.bytes.size());
    EXPECT_EQ(loaded, frame.bytes);
    // The data pointer is the start of the buffer, not of the first plane, so a reader adds the
    // plane offset: 2 + 6 * 3 + 1 = 21 is row 3, column 1 of the luma.
    EXPECT_EQ(data[2 + 6 * 3 + 1], yuvframes::kLuma[3][1]);

    // The description outlives the image when retained.
    KvOpaqueImageDescription* kept = kv_image_get_description(image);
    // The getter's result is not released anywhere else in this test, so this retain is what pairs
    // with the release of `kept`.
    kv_image_description_retain(kept);
    kv_image_retain(image);
    // Two releases, one for the reference from the load and one for the retain above. The width is
    // read only after both.
    kv_image_release(image);
    kv_image_release(image);
    EXPECT_EQ(kv_image_description_get_width(kept), 4u);
    kv_image_description_release(kept);
    kv_image_release(nullptr);
}

TEST(ImageLoad, OtherLayoutsLeaveThePlanesOfTheDescriptionAtZero) {
    TemporaryDirectory directory;
    const std::string raw = directory.path() + "/frame.bytes";
    // 2 + 3 * 4 = 14 bytes, the memorySize given in the properties.
    writeBytes(raw, std::vector<unsigned char>(2 + 3 * 4, 9));
    std::ofstream(directory.path() + "/framekv_prop")
        << "format=gray\nwidth=3\nheight=2\nmemorySize=14\nyOffset=2\nyRowBytes=4\n";
    KvOpaqueImage* image = nullptr;
    ASSERT_EQ(kv_image_load(raw.c_str(), &image), 2);
    const KvOpaqueImageDescription* description = kv_image_get_description(image);
    EXPECT_EQ(kv_image_description_get_layout(description), KV_IMAGE_LAYOUT_GRAY_8U);
    // The property file says 2 and 4 here, so the zeros show that these values are not passed on
    // for a gray frame.
    EXPECT_EQ(kv_image_description_get_first_plane_offset(description), 0u);
    EXPECT_EQ(kv_image_description_get_first_plane_row_bytes(description), 0u);
    kv_image_release(image);
}

namespace {

// A 64 x 32 frame: uniform on the left half, hard bars on the right half.
class Sharpness : public ::testing::Test {
protected:
    // description_ is already set when this body runs, because its initializer belongs to the
    // member. The bars are three columns wide: x = 33 to 35 gives 11, odd, so 255, and x = 36 to
    // 38 gives 12, so 0. The row bytes stay at zero, and the frame is still measured as tightly
    // packed.
    Sharpness() : pixels_(64 * 32) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                pixels_[x + 64 * y] = x < 32 ? 120 : ((x / 3) % 2 == 0 ? 0 : 255);
        kv_image_description_set_width(description_, 64);
        kv_image_description_set_height(description_, 32);
        kv_image_description_set_memory_size(description_, 64 * 32);
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
    }
    ~Sharpness() override { kv_image_description_release(description_); }

    bool isSharp(KvRectangleF area) const { return kv_is_sharp(description_, pixels_.data(), 40, 256, area); }

    std::vector<uint8_t> pixels_;
    KvOpaqueImageDescription* description_ = kv_image_description_new();
};

}  // namespace

TEST_F(Sharpness, MeasuresTheRelativeArea) {
    EXPECT_TRUE(isSharp({0, 0, 1, 1}));
    // Columns 32 to 63, bars only; the area two lines on covers columns 0 to 31, where each pixel
    // is 120.
    EXPECT_TRUE(isSharp({0.5f, 0, 0.5f, 1}));
    EXPECT_FALSE(isSharp({0, 0, 0.5f, 1}));
    EXPECT_FALSE(isSharp({0.6f, 0, 0.5f, 1}));  // reaches beyond the frame
    EXPECT_FALSE(isSharp({0, 0, 1e12f, 1}));     // beyond any pixel count
    // The same whole frame passes with 40 and fails with 256, so the first number acts as a lower
    // limit.
    EXPECT_FALSE(kv_is_sharp(description_, pixels_.data(), 256, 256, {0, 0, 1, 1}));
}

// The test refuses what frame processing refuses: planes beyond the memory size.
TEST_F(Sharpness, FramesThatProcessingRefusesAreNeverSharp) {
    // One byte less than the 2048 that 64 x 32 gray pixels need.
    kv_image_description_set_memory_size(description_, 64 * 32 - 1);
    EXPECT_FALSE(isSharp({0, 0, 1, 1}));
    // The size is put right again so that only the row bytes can cause the next refusal: 31 rows
    // of 65 bytes and a last one of 64 make 2079, more than 2048.
    kv_image_description_set_memory_size(description_, 64 * 32);
    kv_image_description_set_first_plane_row_bytes(description_, 65);
    EXPECT_FALSE(isSharp({0, 0, 1, 1}));

    std::vector<uint8_t> rgb(64 * 32 * 3 - 1, 0);
    kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_RGB_8U);
    // A row of 64 RGB pixels takes 192 bytes, so 3 is far too short, and the buffer of 6143 bytes
    // is also one short of 64 * 32 * 3.
    kv_image_description_set_first_plane_row_bytes(description_, 3);
    kv_image_description_set_memory_size(description_, static_cast<uint32_t>(rgb.size()));
    EXPECT_FALSE(kv_is_sharp(description_, rgb.data(), 0, 0, {0, 0, 1, 1}));
}

TEST_F(Sharpness, TwoPlaneFramesAreMeasuredOnTheirLuma) {
    std::vector<uint8_t> frame = pixels_;
    // Appends half as many bytes as the luma has, 1024 after 2048, with one constant value. The
    // answers for both halves therefore match those of the gray frame.
    frame.resize(64 * 32 + 64 * 16, 128);
    kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_YPCBCR_420_BIPLANAR);
    kv_image_description_set_memory_size(description_, static_cast<uint32_t>(frame.size()));
    EXPECT_TRUE(kv_is_sharp(description_, frame.data(), 40, 256, {0.5f, 0, 0.5f, 1}));
    EXPECT_FALSE(kv_is_sharp(description_, frame.data(), 40, 256, {0, 0, 0.5f, 1}));
}

TEST_F(Sharpness, UnsupportedLayoutsAreRefusedWithAMessage) {
    for (const KvImageLayout layout : {KV_IMAGE_LAYOUT_ARGB_8U, KV_IMAGE_LAYOUT_UNKNOWN}) {
        kv_image_description_set_layout(description_, layout);
        std::vector<uint8_t> argb(64 * 32 * 4, 0);
        // Capturing starts anew in each turn because reading the captured text ends it. The text
        // is compared as a whole, so any further output on stderr would fail the test too.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(kv_is_sharp(description_, argb.data(), 0, 0, {0, 0, 1, 1}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unsupported image layout.\n");
    }
}
