/*
 * Checks how a flat image description becomes a list of component planes, and how images read
 * pixels through those planes. Descriptions come from one helper, are expanded over a byte block,
 * and are compared with hand-written offsets, strides and shifts. Further tests follow sample
 * addresses, build plane lists from parts, and read luminance from packed and padded frames. The
 * last ones cover what an image keeps of its description and whether a description fits the memory
 * size it states.
 */
#include "base/KbImageDescription.h"
#include "base/KbImagePlanes.h"
#include "base/KbImageRGB8U.h"
#include "base/KbImageYuvGeneric.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

// The offset counts bytes from the start of the block, so the tables need no real pointers. A
// shift halves a coordinate once per unit: with shift 1, column 5 reads chroma sample 2.
struct ExpectedPlane {
    KbImageComponent component;
    ptrdiff_t offset;
    int pixelStride;
    int rowBytes;
    int xShift;
    int yShift;
};

struct LayoutCase {
    const char* name;
    KbImageDescription description;
    KbColorModel colorModel;
    std::vector<ExpectedPlane> planes;
};

// Zero for an offset or row length means "not given", and the tight cases then expect a value
// derived from the width. The memory size is not filled in here, so tests that depend on it set it
// afterwards.
KbImageDescription describe(KbImageType layout, uint64_t width, uint64_t height, uint64_t offset1 = 0,
                            uint64_t rowBytes1 = 0, uint64_t offset2 = 0, uint64_t rowBytes2 = 0) {
    KbImageDescription d;
    d.layout = layout;
    d.width = width;
    d.height = height;
    d.firstPlaneOffset = offset1;
    d.firstPlaneRowBytes = rowBytes1;
    d.secondPlaneOffset = offset2;
    d.secondPlaneRowBytes = rowBytes2;
    return d;
}

using C = KbImageComponent;
using T = KbImageType;

}  // namespace

TEST(ImageLayout, EveryLayoutCodeBuildsItsPlanes) {
    // The planes are compared by index, so their order matters. For 640 x 480 nv12 the chroma
    // starts at 640 * 480 = 307200; a given offset of 1000 is raised to that, while 327680 lies
    // above it and is kept. The 4 x 2 i420 case passes offsets and row lengths that must have no
    // effect: luma takes 8 bytes, Cb starts at 8 with 2 bytes in its single row, Cr at 10.
    const LayoutCase cases[] = {
        {"gray applies offset and row bytes", describe(T::Gray8U, 640, 480, 64, 704), KbColorModel::Gray,
         {{C::Y, 64, 1, 704, 0, 0}}},
        {"rgb ignores the first offset", describe(T::RGB8U, 4, 2, 10), KbColorModel::Rgb,
         {{C::Red, 0, 3, 12, 0, 0}, {C::Green, 1, 3, 12, 0, 0}, {C::Blue, 2, 3, 12, 0, 0}}},
        {"rgba with row bytes", describe(T::RGBA8U, 4, 2, 0, 20), KbColorModel::Rgba,
         {{C::Red, 0, 4, 20, 0, 0}, {C::Green, 1, 4, 20, 0, 0}, {C::Blue, 2, 4, 20, 0, 0},
          {C::Alpha, 3, 4, 20, 0, 0}}},
        {"nv12 tight", describe(T::YCbCr420BiPlanar, 640, 480), KbColorModel::Yuv,
         {{C::Y, 0, 1, 640, 0, 0}, {C::Cb, 307200, 2, 640, 1, 1}, {C::Cr, 307201, 2, 640, 1, 1}}},
        {"nv12 padded", describe(T::YCbCr420BiPlanar, 640, 480, 0, 704, 327680, 704), KbColorModel::Yuv,
         {{C::Y, 0, 1, 704, 0, 0}, {C::Cb, 327680, 2, 704, 1, 1}, {C::Cr, 327681, 2, 704, 1, 1}}},
        {"nv12 chroma never inside the luma", describe(T::YCbCr420BiPlanar, 640, 480, 0, 0, 1000),
         KbColorModel::Yuv,
         {{C::Y, 0, 1, 640, 0, 0}, {C::Cb, 307200, 2, 640, 1, 1}, {C::Cr, 307201, 2, 640, 1, 1}}},
        {"nv21 keeps plane 1 as Cb", describe(T::YCrCb420BiPlanar, 640, 480), KbColorModel::Yuv,
         {{C::Y, 0, 1, 640, 0, 0}, {C::Cb, 307201, 2, 640, 1, 1}, {C::Cr, 307200, 2, 640, 1, 1}}},
        {"i420 always tight", describe(T::Yuv420Planar, 4, 2, 5, 9, 3, 3), KbColorModel::Yuv,
         {{C::Y, 0, 1, 4, 0, 0}, {C::Cb, 8, 1, 2, 1, 1}, {C::Cr, 10, 1, 2, 1, 1}}},
        {"yuyv", describe(T::Yuyv422, 4, 2), KbColorModel::Yuv,
         {{C::Y, 0, 2, 8, 0, 0}, {C::Cb, 1, 4, 8, 1, 0}, {C::Cr, 3, 4, 8, 1, 0}}},
        {"yuyv padded rows are shared", describe(T::Yuyv422, 4, 2, 0, 0, 0, 12), KbColorModel::Yuv,
         {{C::Y, 0, 2, 12, 0, 0}, {C::Cb, 1, 4, 12, 1, 0}, {C::Cr, 3, 4, 12, 1, 0}}},
        {"uyvy", describe(T::Uyvy422, 4, 2), KbColorModel::Yuv,
         {{C::Y, 1, 2, 8, 0, 0}, {C::Cb, 0, 4, 8, 1, 0}, {C::Cr, 2, 4, 8, 1, 0}}},
        {"argb", describe(T::ARGB8U, 4, 2), KbColorModel::Rgba,
         {{C::Red, 1, 4, 16, 0, 0}, {C::Green, 2, 4, 16, 0, 0}, {C::Blue, 3, 4, 16, 0, 0},
          {C::Alpha, 0, 4, 16, 0, 0}}},
    };
    // Sized for the largest case: padded nv12 ends at 327680 + 240 * 704 = 496640, below 506880.
    // The pointer differences taken below are only defined inside one array.
    std::vector<unsigned char> block(704 * 720);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KbImagePlanes planes(c.description, block.data(), false);
        EXPECT_EQ(planes.layout(), c.description.layout);
        EXPECT_EQ(planes.colorModel(), c.colorModel);
        // Must stop the test on a mismatch, because the loop indexes the expected planes with the
        // actual count.
        ASSERT_EQ(planes.size(), c.planes.size());
        for (size_t i = 0; i < planes.size(); ++i) {
            const KbImagePlane& plane = planes[i];
            const ExpectedPlane& expected = c.planes[i];
            EXPECT_EQ(plane.component, expected.component) << "plane " << i;
            EXPECT_EQ(plane.data - block.data(), expected.offset) << "plane " << i;
            EXPECT_EQ(plane.pixelStride, expected.pixelStride) << "plane " << i;
            EXPECT_EQ(plane.rowBytes, expected.rowBytes) << "plane " << i;
            EXPECT_EQ(plane.xShift, expected.xShift) << "plane " << i;
            EXPECT_EQ(plane.yShift, expected.yShift) << "plane " << i;
            // Subsampled planes also carry the full image size; their shifts do the reduction when
            // a sample is addressed.
            EXPECT_EQ(plane.width, int(c.description.width));
            EXPECT_EQ(plane.height, int(c.description.height));
        }
    }
    // Layouts that cannot be expanded from a description give an empty list instead of a failure.
    for (T noPlanes : {T::None, T::Gray32F, T::RGB32F, T::Gray8S, T::PlaneList, T(14)}) {
        const KbImagePlanes planes(describe(noPlanes, 4, 2), block.data(), false);
        EXPECT_TRUE(planes.empty()) << int(noPlanes);
    }
}

TEST(ImageLayout, SamplesAreAddressedThroughShiftsAndStrides) {
    std::vector<unsigned char> block(640 * 480 * 3 / 2);
    const KbImagePlanes nv12(describe(T::YCbCr420BiPlanar, 640, 480), block.data(), false);
    // Both coordinates are shifted first: 5 >> 1 = 2 and 3 >> 1 = 1, so the sample lies one
    // 640-byte row and two 2-byte steps into the chroma. Cr is the byte after Cb.
    EXPECT_EQ(nv12[1].sample(5, 3) - block.data(), 307200 + 1 * 640 + 2 * 2);
    EXPECT_EQ(nv12[2].sample(5, 3) - block.data(), 307200 + 1 * 640 + 2 * 2 + 1);

    // A row length of 0 is computed from the subsampled width: (100 >> 1) * 4 = 200. Null data
    // does not matter, as no sample is read.
    const KbImagePlane computed(C::Y, 100, 1, 0, 4, 1, 0, nullptr);
    EXPECT_EQ(computed.rowBytes, 200);
}

TEST(ImageLayout, PlanesFromPartsNameTheirLayout) {
    std::vector<unsigned char> bytes(4);
    const std::vector<KbImagePlane> one = {KbImagePlane(C::Y, 2, 2, 0, 1, 0, 0, bytes.data())};
    // The same single Y plane gets a different layout under each colour model, so the name depends
    // on the model as well as on the planes.
    EXPECT_EQ(KbImagePlanes(KbColorModel::Gray, one, {}).layout(), T::Gray8U);
    EXPECT_EQ(KbImagePlanes(KbColorModel::Yuv, one, {}).layout(), T::PlaneList);
    EXPECT_EQ(KbImagePlanes(KbColorModel::Rgb, one, {}).layout(), T::None);
}

TEST(ImageLayout, PackedAndPlanarFramesReadTheirLuminance) {
    std::vector<unsigned char> uyvy = {10, 20, 30, 40, 50, 60, 70, 80};
    KbImageDescription d = describe(T::Uyvy422, 4, 1);
    d.memorySize = uyvy.size();
    const KbImageYuvGeneric packed(d, uyvy.data(), false);
    // Luma sits in the odd bytes: column 0 reads byte 1, column 3 reads byte 1 + 3 * 2 = 7.
    EXPECT_EQ(packed.getPixel(0, 0), 20);
    EXPECT_EQ(packed.getPixel(3, 0), 80);
    EXPECT_FALSE(packed.isGray());
    EXPECT_EQ(packed.type(), T::Uyvy422);
    EXPECT_EQ(packed.byteSize(), 8);

    // Two bytes precede the first pixel and each 3-byte row ends in a padding 9. Pixel (1, 1) is
    // therefore byte 2 + 3 + 1 = 6, which holds 4.
    std::vector<unsigned char> gray = {0, 0, 1, 2, 9, 3, 4, 9};
    const KbImageYuvGeneric onePlane(describe(T::Gray8U, 2, 2, 2, 3), gray.data(), false);
    EXPECT_TRUE(onePlane.isGray());
    EXPECT_EQ(onePlane.stride(), 3);
    EXPECT_EQ(onePlane.data(), gray.data() + 2);
    EXPECT_EQ(onePlane.getPixel(1, 1), 4);
    int r, g, b, a;
    onePlane.getRGB(0, 1, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{3, 3, 3, 255}));
}

TEST(ImageLayout, ALayoutWithoutPlanesGivesAnEmptyImage) {
    // The array is handed over with the true flag and the test keeps no pointer to it, so the
    // image has to free it even though it ends up with no planes. The size reads 0 x 0 although
    // the description says 8 x 8.
    const KbImageYuvGeneric none(describe(T::Gray32F, 8, 8), new unsigned char[64], true);
    EXPECT_EQ(none.width(), 0);
    EXPECT_EQ(none.height(), 0);
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_FALSE(none.isGray());
}

TEST(ImageLayout, ImagesKeepTheirOwnCopyOfTheDescription) {
    auto* description = new KbImageDescription(describe(T::YCbCr420BiPlanar, 2, 2));
    description->memorySize = 6;
    description->retain();
    std::vector<unsigned char> block(6);
    const KbImageYuvGeneric image(*description, block.data(), false);
    // The original is given up before the image is queried, so the image may not refer back to it.
    // A count of 0 in the copy shows that the reference taken on the original is not carried over.
    description->release();
    EXPECT_EQ(image.description().memorySize, 6u);
    EXPECT_EQ(image.description().referenceCount(), 0);
}

TEST(ImageLayout, FitsInMemoryChecksEveryPlaneAgainstTheMemorySize) {
    struct Case {
        KbImageDescription description;
        uint64_t memorySize;
        bool fits;
    };
    // The last row needs only its pixels, not its padding: gray with offset 4 and rows of 6 ends
    // at 4 + 3 * 6 + 4 = 26, so 25 is too small. The huge values guard the arithmetic: an offset
    // of 2^64 - 1 plus 16 bytes would wrap to 15 and seem to fit in 100, and 2^40 or 2^32 would
    // become 0 if cut to 32 bits. A layout without planes never fits.
    const Case cases[] = {
        {describe(T::YCbCr420BiPlanar, 4, 4), 24, true},
        {describe(T::YCbCr420BiPlanar, 4, 4), 23, false},
        {describe(T::YCbCr420BiPlanar, 4, 4, 0, 0, 1u << 20), 24, false},
        {describe(T::YCbCr420BiPlanar, 4, 4, 0, 8, 32, 8), 32 + 8 + 4, true},
        {describe(T::Gray8U, 4, 4, 4, 6), 4 + 3 * 6 + 4, true},
        {describe(T::Gray8U, 4, 4, 4, 6), 4 + 3 * 6 + 3, false},
        {describe(T::Gray8U, 4, 4, ~uint64_t{0}, 0), 100, false},
        {describe(T::Gray8U, 4, 4, 0, uint64_t{1} << 40), ~uint64_t{0}, false},
        {describe(T::Gray8U, uint64_t{1} << 32, 1), ~uint64_t{0}, false},
        {describe(T::Yuv420Planar, 4, 2), 12, true},
        {describe(T::Yuyv422, 4, 2, 0, 0, 0, 12), 20, true},
        {describe(T::Yuyv422, 4, 2, 0, 0, 0, 12), 19, false},
        {describe(T::ARGB8U, 2, 2), 16, true},
        {describe(T::Gray8S, 2, 2), 100, false},
    };
    for (const Case& c : cases) {
        KbImageDescription d = c.description;
        d.memorySize = c.memorySize;
        EXPECT_EQ(kbFitsInMemory(d), c.fits) << int(d.layout) << " " << d.memorySize;
    }
}
