/*
 * Checks that YUV pictures in different memory layouts give the same colours and the same gray
 * values. The fixtures build one 4 x 4 picture per layout, and two helpers compare an image with
 * the reference tables pixel by pixel. Further tests cover padded rows, subsampled luminance, the
 * image kind chosen by kbWrapImage and saving raw bytes. The fixture buffers stay alive in each
 * test while images and views point into them.
 */
#include "TemporaryDirectory.h"
#include "YuvFrames.h"

#include "base/KbConvertImage.h"
#include "base/KbGrayView.h"
#include "base/KbImageYuvGeneric.h"
#include "base/KbWrapImage.h"
#include "base/KbColorRGBA.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

using namespace yuvframes;

namespace {

// Gray8U is left out because it has no chroma to compare, and PlaneList because it is built from
// separate planes and not from a description.
constexpr KbImageType kYuvLayouts[] = {KbImageType::YCbCr420BiPlanar, KbImageType::YCrCb420BiPlanar,
                                      KbImageType::Yuv420Planar, KbImageType::Yuyv422,
                                      KbImageType::Uyvy422};

void expectFixtureColours(const KbIImage& image) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int r, g, b, a;
            image.getRGB(x, y, r, g, b, a);
            const auto& expected = kRgb[y][x];
            // One step of difference is allowed per channel, which leaves room for another way of
            // rounding than the one behind the table. Alpha has to match exactly.
            EXPECT_LE(std::abs(r - expected[0]), 1) << x << "," << y;
            EXPECT_LE(std::abs(g - expected[1]), 1) << x << "," << y;
            EXPECT_LE(std::abs(b - expected[2]), 1) << x << "," << y;
            EXPECT_EQ(a, 255);
        }
}

void expectFixtureLuma(const KbIImage& image) {
    // A failed ASSERT returns from this helper only: it skips the pixel loop, but the calling test
    // carries on.
    ASSERT_EQ(image.width(), kSize);
    ASSERT_EQ(image.height(), kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            EXPECT_EQ(image.getPixel(x, y), kLuma[y][x]) << x << "," << y;
}

}  // namespace

TEST(YuvImage, EveryLayoutConvertsToTheReferenceColours) {
    for (KbImageType layout : kYuvLayouts) {
        SCOPED_TRACE(int(layout));
        Frame frame = makeFrame(layout, 0);
        const KbImageYuvGeneric image(frame.description, frame.bytes.data(), false);
        EXPECT_EQ(image.type(), layout);
        expectFixtureColours(image);
    }
    PlaneList list = makePlaneList(0);
    const KbImageYuvGeneric planes(kSize, kSize, list.planes, {});
    EXPECT_EQ(planes.type(), KbImageType::PlaneList);
    expectFixtureColours(planes);
}

TEST(YuvImage, ColourConversionRoundsAndClamps) {
    // With Cb and Cr at 128 both chroma terms vanish, so each colour channel equals Y.
    const KbColorRGBA gray = KbColorRGBA::fromYCbCr(128, 128, 128);
    EXPECT_EQ((std::array<int, 4>{gray.red(), gray.green(), gray.blue(), gray.alpha()}),
              (std::array<int, 4>{128, 128, 128, 255}));
    EXPECT_EQ(KbColorRGBA::fromYCbCr(255, 128, 255).red(), 255);  // 433 before clamping
    // 0 + 1.402 * (0 - 128) is about -179, which is clamped to 0.
    EXPECT_EQ(KbColorRGBA::fromYCbCr(0, 128, 0).red(), 0);
}

// A plane list in any order reads its Y plane as gray, not its first plane.
TEST(YuvImage, PlanesGivenOneByOneAreFoundByComponent) {
    PlaneList list = makePlaneList(0);
    const KbImageYuvGeneric image(kSize, kSize, list.planes, {});
    expectFixtureLuma(image);
    EXPECT_TRUE(image.isGray());
    EXPECT_EQ(image.data(), list.luma.data());
}

// Padded rows must be skipped wherever the luminance is read as gray: through
// the pixel operation, the raw data and stride, and the gray view.
TEST(YuvImage, PaddedFramesReadTheSameGrayAsTightOnes) {
    // Yuv420Planar is missing because makeFrame ignores the padding for it, so its two frames
    // would be identical.
    for (KbImageType layout : {KbImageType::Gray8U, KbImageType::YCbCr420BiPlanar,
                               KbImageType::YCrCb420BiPlanar, KbImageType::Yuyv422, KbImageType::Uyvy422}) {
        SCOPED_TRACE(int(layout));
        Frame tight = makeFrame(layout, 0);
        // The filler byte 0xEE is 238, a value that does not occur in kLuma, so a pixel read from
        // the padding shows up as a mismatch.
        Frame padded = makeFrame(layout, 3);
        const std::shared_ptr<KbIImage> tightImage = kbWrapImage(tight.description, tight.bytes.data());
        const std::shared_ptr<KbIImage> paddedImage = kbWrapImage(padded.description, padded.bytes.data());
        ASSERT_TRUE(tightImage && paddedImage);
        expectFixtureLuma(*tightImage);
        expectFixtureLuma(*paddedImage);
        // Equality counts only where the padded image is gray; for the others the second operand
        // alone makes the line pass.
        EXPECT_TRUE(*tightImage == *paddedImage || !paddedImage->isGray());
        const std::optional<KbImageGray8U> view = kbGrayView(*paddedImage);
        // A view may be absent, but only in step with isGray().
        ASSERT_EQ(view.has_value(), paddedImage->isGray());
        if (view) {
            expectFixtureLuma(*view);
            // The pointer has to lie inside the frame's own buffer, which shows that the view
            // refers to the pixels and does not copy them.
            EXPECT_GE(view->data(), padded.bytes.data());
            EXPECT_LT(view->data(), padded.bytes.data() + padded.bytes.size());
        }
    }
    PlaneList tightList = makePlaneList(0);
    // Luma rows take 9 bytes and chroma rows 7, so each plane has to be read with its own row
    // length.
    PlaneList paddedList = makePlaneList(5);
    const KbImageYuvGeneric tightPlanes(kSize, kSize, tightList.planes, {});
    KbImageYuvGeneric paddedPlanes(kSize, kSize, paddedList.planes, {});
    EXPECT_TRUE(tightPlanes == paddedPlanes);
    expectFixtureColours(paddedPlanes);
    ASSERT_TRUE(kbGrayView(paddedPlanes).has_value());
    expectFixtureLuma(*kbGrayView(paddedPlanes));
}

// A subsampled luminance plane holds fewer bytes than pixels: read as gray
// bytes at x + y * stride it would reach past its buffer.
TEST(YuvImage, SubsampledLuminanceIsNotReadAsGrayBytes) {
    // Sixteen bytes stand for an 8 x 8 picture, and all three planes share them. Read as gray
    // bytes with stride 4, pixel (7, 7) would be at index 7 + 7 * 4 = 35.
    std::vector<unsigned char> quarter(16);
    for (size_t i = 0; i < quarter.size(); ++i)
        quarter[i] = static_cast<unsigned char>(10 * i);
    std::vector<KbImagePlane> planes;
    for (const KbImageComponent component : {KbImageComponent::Y, KbImageComponent::Cb, KbImageComponent::Cr})
        planes.emplace_back(component, 8, 8, 4, 1, 1, 1, quarter.data());
    KbImageYuvGeneric image(8, 8, planes, {});
    EXPECT_FALSE(image.isGray());
    EXPECT_FALSE(kbGrayView(image).has_value());
    KbImageGray8U gray(8, 8);
    ASSERT_TRUE(KbConvertImage(&image, &gray).run());
    // Each stored byte covers a 2 x 2 block: pixel (5, 3) reads quarter[1 * 4 + 2], which is 60.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(gray.getPixel(x, y), quarter[size_t((y / 2) * 4 + x / 2)]) << x << "," << y;
}

TEST(YuvImage, WrappingPicksTheKindOfTheLayout) {
    Frame gray = makeFrame(KbImageType::Gray8U, 2);
    const std::shared_ptr<KbIImage> image = kbWrapImage(gray.description, gray.bytes.data());
    EXPECT_EQ(image->type(), KbImageType::Gray8U);
    // makeFrame puts the padding before the first plane too, so the pixels start two bytes into
    // the buffer.
    EXPECT_EQ(image->data(), gray.bytes.data() + 2);
    EXPECT_EQ(image->stride(), kSize + 2);
    EXPECT_FALSE(image->ownsData());

    std::vector<unsigned char> argb(16);
    KbImageDescription colour;
    colour.layout = KbImageType::ARGB8U;
    colour.width = colour.height = 2;
    const std::shared_ptr<KbIImage> wrapped = kbWrapImage(colour, argb.data());
    EXPECT_EQ(wrapped->channels(), 4);
    EXPECT_EQ(wrapped->data(), argb.data());

    // These layouts cannot be wrapped from a description, and the result is a null pointer that
    // callers have to check for.
    for (KbImageType none : {KbImageType::None, KbImageType::Gray32F, KbImageType::PlaneList}) {
        colour.layout = none;
        EXPECT_EQ(kbWrapImage(colour, argb.data()), nullptr);
    }
}

TEST(YuvImage, SavesTheWholeBlockOfADescribedFrame) {
    Frame frame = makeFrame(KbImageType::Uyvy422, 0);
    const KbImageYuvGeneric image(frame.description, frame.bytes.data(), false);
    // Declared before the stream, so it is destroyed after it: the file is closed before its
    // directory is removed.
    const TemporaryDirectory directory;
    const std::string path = directory.path() + "/uyvy.raw";
    ASSERT_TRUE(image.saveRaw(path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> saved{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The file has to hold all 32 bytes, two per pixel, with the chroma still interleaved.
    EXPECT_EQ(saved, frame.bytes);
}
