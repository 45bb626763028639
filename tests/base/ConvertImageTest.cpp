/*
 * Exercises KbConvertImage between grey, colour, float and YUV images and compares the pixels with
 * literals or with the tables of YuvFrames.h. A conversion is built from a source and an already
 * allocated destination; the kinds and sizes of the two decide what run() does, and it returns
 * false when it cannot convert. The helpers bytesOf() and grayOf() turn a result into a plain
 * vector for comparison. Images built with false as ownership argument use storage that belongs to
 * the test, so that storage has to outlive them.
 */
#include "YuvFrames.h"

#include "base/KbConvertImage.h"
#include "base/KbImageGray32F.h"
#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageRGB32F.h"
#include "base/KbImageRGB8U.h"
#include "base/KbImageYuvGeneric.h"
#include "base/KbWrapImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace yuvframes;

namespace {

std::vector<unsigned char> bytesOf(const KbIImage& image) {
    return {image.data(), image.data() + image.byteSize()};
}

// The destination takes its size from the source, because a conversion into a smaller image is
// refused.
std::vector<unsigned char> grayOf(const KbIImage& source) {
    KbImageGray8U gray(source.width(), source.height());
    EXPECT_TRUE(KbConvertImage(&source, &gray).run());
    return bytesOf(gray);
}

// The luma table flattened row by row, the layout of a grey image without padding. The lambda is
// called on the spot so that the vector can be const.
const std::vector<unsigned char> kFixtureLuma = [] {
    std::vector<unsigned char> luma;
    for (const auto& row : kLuma)
        luma.insert(luma.end(), std::begin(row), std::end(row));
    return luma;
}();

}  // namespace

TEST(ConvertImage, FloatGrayToBytesScalesOrStretches) {
    struct Case {
        std::vector<float> samples;
        std::vector<unsigned char> expected;
    };
    // Samples within 0 to 1 are multiplied by 255 and truncated: 0.5 gives 127.5, stored as 127.
    // Samples reaching outside are stretched from their own minimum and maximum: in -1 to 1, zero
    // lies halfway and gives 127 too. Equal samples have no spread to divide by and become 0.
    const Case cases[] = {
        {{0.0f, 0.5f, 1.0f}, {0, 127, 255}},
        {{-1.0f, 0.0f, 1.0f}, {0, 127, 255}},
        {{2.0f, 2.0f, 2.0f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The image takes a pointer to mutable samples, so the const case is copied first.
        std::vector<float> samples = c.samples;
        const KbImageGray32F source(samples.data(), 3, 1, false);
        EXPECT_EQ(grayOf(source), c.expected);
    }
}

TEST(ConvertImage, FloatAndSignedKinds) {
    KbImageGray8U gray(2, 1);
    gray.data()[0] = 255;
    gray.data()[1] = 0;
    KbImageGray32F floats(2, 1);
    ASSERT_TRUE(KbConvertImage(&gray, &floats).run());
    EXPECT_EQ(floats.getValue(0, 0), 1.0f);
    EXPECT_EQ(floats.getValue(1, 0), 0.0f);

    unsigned char red[3] = {255, 0, 0};
    const KbImageRGB8U rgb(red, 1, 1, false, KbImageType::RGB8U);
    KbImageGray32F luminance(1, 1);
    ASSERT_TRUE(KbConvertImage(&rgb, &luminance).run());
    // Full red leaves just the red weight, on a scale of 0 to 1.
    EXPECT_NEAR(luminance.getValue(0, 0), 0.2989f, 1e-6f);

    std::vector<float> values = {1.5f, -1.5f, 300.0f, -300.0f};
    const KbImageGray32F source(values.data(), 4, 1, false);
    KbImageGray8S signedGray(4, 1);
    ASSERT_TRUE(KbConvertImage(&source, &signedGray).run());
    // Signed bytes are neither scaled nor stretched: 1.5 is rounded to 2, and values beyond -128
    // to 127 are clamped.
    EXPECT_EQ((std::vector<int8_t>(signedGray.samples(), signedGray.samples() + 4)),
              (std::vector<int8_t>{2, -2, 127, -128}));

    KbImageRGB32F rgbFloat(1, 1);
    // Float colour is clamped to 0 to 1 instead of being stretched like float grey, so 2.0 gives
    // 255 and -1.0 gives 0, while 0.5 is truncated to 127.
    rgbFloat.samples()[0] = 2.0f;
    rgbFloat.samples()[1] = 0.5f;
    rgbFloat.samples()[2] = -1.0f;
    KbImageRGB8U bytes(1, 1, KbImageType::RGB8U);
    ASSERT_TRUE(KbConvertImage(&rgbFloat, &bytes).run());
    EXPECT_EQ(bytesOf(bytes), (std::vector<unsigned char>{255, 127, 0}));
}

TEST(ConvertImage, ReordersColourBytes) {
    struct Case {
        KbImageType from, to;
        std::vector<unsigned char> source, expected;
    };
    // Alpha is dropped, moved to its new place, or filled with 255 when the source has none. The
    // source alpha of 9 differs from each colour value, so a channel in the wrong place shows.
    const Case cases[] = {
        {KbImageType::RGBA8U, KbImageType::RGB8U, {1, 2, 3, 4}, {1, 2, 3}},
        {KbImageType::RGB8U, KbImageType::RGBA8U, {1, 2, 3}, {1, 2, 3, 255}},
        {KbImageType::ARGB8U, KbImageType::RGB8U, {9, 1, 2, 3}, {1, 2, 3}},
        {KbImageType::ARGB8U, KbImageType::RGBA8U, {9, 1, 2, 3}, {1, 2, 3, 9}},
        {KbImageType::RGB8U, KbImageType::ARGB8U, {1, 2, 3}, {255, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> source = c.source;
        const KbImageRGB8U from(source.data(), 1, 1, false, c.from);
        KbImageRGB8U to(1, 1, c.to);
        ASSERT_TRUE(KbConvertImage(&from, &to).run()) << int(c.from) << " -> " << int(c.to);
        EXPECT_EQ(bytesOf(to), c.expected) << int(c.from) << " -> " << int(c.to);
    }
    unsigned char value = 7;
    const KbImageGray8U gray(&value, 1, 1, false);
    KbImageRGB8U argb(1, 1, KbImageType::ARGB8U);
    ASSERT_TRUE(KbConvertImage(&gray, &argb).run());
    // Grey is repeated in the three colour channels, and the opaque alpha comes first in this
    // layout.
    EXPECT_EQ(bytesOf(argb), (std::vector<unsigned char>{255, 7, 7, 7}));
    KbImageRGB8U rgb(1, 1, KbImageType::RGB8U);
    ASSERT_TRUE(KbConvertImage(&gray, &rgb).run());
    EXPECT_EQ(bytesOf(rgb), (std::vector<unsigned char>{7, 7, 7}));
}

TEST(ConvertImage, SameKindCopiesRowsByEachStride) {
    // Two pixels per row at a stride of 3; the 0xEE padding must not reach the copy, whose rows
    // are tightly packed.
    std::vector<unsigned char> padded = {1, 2, 0xEE, 3, 4, 0xEE};
    const KbImageGray8U source(padded.data(), 2, 2, 3);
    KbImageGray8U copy(2, 2);
    ASSERT_TRUE(KbConvertImage(&source, &copy).run());
    EXPECT_EQ(bytesOf(copy), (std::vector<unsigned char>{1, 2, 3, 4}));
    // Source and destination may be the same image; the run succeeds and the pixels stay as they
    // are.
    EXPECT_TRUE(KbConvertImage(&copy, &copy).run());
    EXPECT_EQ(bytesOf(copy), (std::vector<unsigned char>{1, 2, 3, 4}));
}

TEST(ConvertImage, RefusesWhatItCannotConvertAndLeavesTheDestination) {
    KbImageGray8S signedGray(2, 2);
    KbImageRGB32F rgbFloat(2, 2);
    // 2 * 2 pixels of three floats make 12 samples; the last one is checked below to see that the
    // refused run wrote nothing.
    std::fill_n(rgbFloat.samples(), 12, 0.25f);
    EXPECT_FALSE(KbConvertImage(&signedGray, &rgbFloat).run());
    EXPECT_EQ(rgbFloat.samples()[11], 0.25f);

    KbImageGray8U small(1, 1);
    small.data()[0] = 42;
    const KbImageGray8U large(3, 3);
    // A destination smaller than the source already fails the input check, before a pixel is
    // written.
    EXPECT_FALSE(KbConvertImage(&large, &small).hasValidInput());
    EXPECT_FALSE(KbConvertImage(&large, &small).run());
    EXPECT_EQ(small.data()[0], 42);

    Frame frame = makeFrame(KbImageType::YCbCr420BiPlanar, 0);
    // Both images view the same bytes in the same layout, yet a YUV destination is refused.
    const KbImageYuvGeneric source(frame.description, frame.bytes.data(), false);
    KbImageYuvGeneric target(frame.description, frame.bytes.data(), false);
    EXPECT_FALSE(KbConvertImage(&source, &target).run());
}

TEST(ConvertImage, EveryYuvLayoutToRgbMatchesTheReference) {
    std::vector<std::shared_ptr<KbIImage>> sources;
    std::vector<Frame> frames;
    frames.reserve(5);  // the images point into the frames
    for (KbImageType layout : {KbImageType::YCbCr420BiPlanar, KbImageType::YCrCb420BiPlanar,
                               KbImageType::Yuv420Planar, KbImageType::Yuyv422, KbImageType::Uyvy422}) {
        frames.push_back(makeFrame(layout, 0));
        sources.push_back(kbWrapImage(frames.back().description, frames.back().bytes.data()));
    }
    // The image is given no buffers to own, so the list has to stay alive while the sources are
    // used.
    PlaneList list = makePlaneList(2);
    sources.push_back(std::make_shared<KbImageYuvGeneric>(kSize, kSize, list.planes, KbImagePlanes::OwnedBuffers{}));
    for (const auto& source : sources) {
        SCOPED_TRACE(int(source->type()));
        KbImageRGB8U rgb(kSize, kSize, KbImageType::RGB8U);
        // Only the destination is of a fixed kind; the source layout is found through the KbIImage
        // interface, so one loop serves them all.
        ASSERT_TRUE(KbConvertImage(source.get(), &rgb).run());
        // One step per channel is allowed for rounding. The index assumes packed rows: x = 2, y =
        // 0, c = 1 reads byte 7.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_LE(std::abs(rgb.data()[3 * (x + y * kSize) + c] - kRgb[y][x][c]), 1);
    }
    KbImageGray32F gray(kSize, kSize);
    ASSERT_TRUE(KbConvertImage(sources[0].get(), &gray).run());
    const auto& red = kRgb[0][2];
    // Float grey from YUV must match the weighted sum of the reference colour. The tolerance is a
    // little more than one byte step, 1 / 255 or about 0.0039.
    EXPECT_NEAR(gray.getValue(2, 0), (0.2989f * red[0] + 0.587f * red[1] + 0.114f * red[2]) / 255.0f, 0.005f);
}

TEST(ConvertImage, PaddedFramesConvertToTheSameGray) {
    for (KbImageType layout : {KbImageType::Gray8U, KbImageType::YCbCr420BiPlanar,
                               KbImageType::YCrCb420BiPlanar, KbImageType::Yuyv422, KbImageType::Uyvy422}) {
        // Padding of 3 makes the stride differ from the width, so code that steps by the width
        // reads wrong pixels in the second row.
        for (int padding : {0, 3}) {
            Frame frame = makeFrame(layout, padding);
            const KbImageYuvGeneric image(frame.description, frame.bytes.data(), false);
            // Grey is the luma itself, not a sum over converted colours, so the match is exact.
            EXPECT_EQ(grayOf(image), kFixtureLuma) << int(layout) << " padding " << padding;
        }
    }
    Frame planar = makeFrame(KbImageType::Yuv420Planar, 0);
    EXPECT_EQ(grayOf(KbImageYuvGeneric(planar.description, planar.bytes.data(), false)), kFixtureLuma);
    PlaneList list = makePlaneList(3);
    EXPECT_EQ(grayOf(KbImageYuvGeneric(kSize, kSize, list.planes, {})), kFixtureLuma);
}

TEST(ConvertImage, ExtractsGrayRegionsOfAnyKind) {
    for (KbImageType layout : {KbImageType::YCbCr420BiPlanar, KbImageType::Uyvy422}) {
        Frame frame = makeFrame(layout, 3);
        const KbImageYuvGeneric image(frame.description, frame.bytes.data(), false);
        KbImageGray8U region(2, 3);
        // The rectangle is x, y, width and height, and the region image must have that width and
        // height. This one takes columns 1 and 2 of rows 1 to 3.
        KbConvertImage::extractGrayRegion(image, {1, 1, 2, 3}, region);
        EXPECT_EQ(bytesOf(region), (std::vector<unsigned char>{81, 200, 90, 60, 180, 240})) << int(layout);
    }
    // Plain grey rows lying further apart than the image is wide, copied row by row.
    std::vector<unsigned char> padded(5 * 8);
    for (size_t i = 0; i < padded.size(); ++i)
        padded[i] = static_cast<unsigned char>(i);
    const KbImageGray8U gray(padded.data(), 4, 5, 8);
    KbImageGray8U region(2, 3);
    // The first pixel is at 2 * 8 + 1 = 17, and each further row starts 8 later, at 25 and 33.
    KbConvertImage::extractGrayRegion(gray, {1, 2, 2, 3}, region);
    EXPECT_EQ(bytesOf(region), (std::vector<unsigned char>{17, 18, 25, 26, 33, 34}));
}
