/*
 * Exercises the concrete image classes on small buffers: who frees the bytes, how pixels convert
 * between gray and RGBA, and how views, comparison, clearing and raw saving treat rows. Wrapped
 * buffers belong to the test and are compared again once the images are gone, while owned ones are
 * freed by the image. Saved files are read back and compared byte by byte.
 */
#include "TemporaryDirectory.h"

#include "base/KbImageGray32F.h"
#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageRGB32F.h"
#include "base/KbImageRGB8U.h"
#include "base/KbSubImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers assert
// that saving succeeded before comparing.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each byte equals its index for sizes up to 256, so a shifted, skipped or overwritten byte
// changes the comparison.
std::vector<unsigned char> counting(size_t size) {
    std::vector<unsigned char> bytes(size);
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

}  // namespace

// Ownership faults show up under the address sanitizer as leaks, double frees
// or writes to freed memory; the assertions check that nothing is copied.
TEST(ImageOwnership, WrappersNeverCopyNorFreeTheCallersBytes) {
    std::vector<unsigned char> frame = counting(12);
    {
        // The inner scope destroys the images before the frame is compared again, so a destructor
        // that touched the bytes could be noticed.
        KbImageGray8U wrapper(frame.data(), 4, 3, false);
        EXPECT_EQ(wrapper.data(), frame.data());
        EXPECT_FALSE(wrapper.ownsData());
        const KbImageGray8U copy = wrapper;
        EXPECT_EQ(copy.data(), frame.data());
        EXPECT_FALSE(copy.ownsData());
        KbImageGray8U owner(4, 3);
        owner = wrapper;  // frees the owned buffer, then shares the frame
        EXPECT_EQ(owner.data(), frame.data());
        // 2 x 2 pixels of 3 bytes cover exactly the 12 bytes of the frame.
        KbImageRGB8U colour(frame.data(), 2, 2, false, KbImageType::RGB8U);
        const KbImageRGB8U colourCopy = colour;
        EXPECT_EQ(colourCopy.data(), frame.data());
    }
    EXPECT_EQ(frame, counting(12));
}

TEST(ImageOwnership, OwnersFreeOnceAndCopyDeeply) {
    // Buffers passed with true must come from new[], because the image releases them.
    KbImageGray8U owner(new unsigned char[6]{1, 2, 3, 4, 5, 6}, 3, 2, true);
    EXPECT_TRUE(owner.ownsData());
    KbImageGray8U copy = owner;
    EXPECT_NE(copy.data(), owner.data());
    EXPECT_TRUE(copy.ownsData());
    copy.setPixel(0, 0, 99);
    EXPECT_EQ(owner.getPixel(0, 0), 1);

    std::vector<unsigned char> frame = counting(6);
    KbImageGray8U wrapper(frame.data(), 3, 2, false);
    wrapper = owner;  // the caller's bytes are left alone
    EXPECT_TRUE(wrapper.ownsData());
    EXPECT_EQ(frame, counting(6));
    // Index 1 * 3 + 2 = 5 holds 6 in the owner but 5 in the frame, so this also proves that the
    // wrapper now reads its new buffer.
    EXPECT_EQ(wrapper.getPixel(2, 1), 6);

    KbImageGray32F floats(new float[2]{0.5f, 1.0f}, 2, 1, true);
    const KbImageGray32F floatCopy = floats;
    EXPECT_EQ(floatCopy.getValue(1, 0), 1.0f);

    KbImageRGB8U colour(2, 2, KbImageType::ARGB8U);
    colour.setRGB(1, 1, 10, 20, 30, 40);
    KbImageRGB8U colourCopy = colour;
    colour.setRGB(1, 1, 0, 0, 0, 0);
    int r, g, b, a;
    colourCopy.getRGB(1, 1, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{10, 20, 30, 40}));
    // After the move only the destination is read; nothing is assumed about the source.
    KbImageRGB8U moved = std::move(colourCopy);
    moved.getRGB(1, 1, r, g, b, a);
    EXPECT_EQ(r, 10);
}

TEST(ImagePixels, EachKindReducesToGrayAndRgba) {
    KbImageGray8S signedGray(2, 1);
    // Samples are stored with 128 subtracted and getPixel adds it back: 200 becomes 72, and 0
    // becomes -128.
    signedGray.setPixel(0, 0, 200);
    signedGray.setPixel(1, 0, 0);
    EXPECT_EQ(signedGray.samples()[0], 72);
    EXPECT_EQ(signedGray.samples()[1], -128);
    EXPECT_EQ(signedGray.getPixel(0, 0), 200);

    KbImageGray32F floats(1, 1);
    // 1.5 * 255 = 382.5 is cut to 382. getPixel then keeps 382 - 256 = 126, while getRGB returns
    // 382 without clamping, so callers cannot assume a range of 0 to 255 there.
    floats.setValue(0, 0, 1.5f);
    EXPECT_EQ(floats.getPixel(0, 0), 126);  // 382 keeps its low 8 bits
    int r, g, b, a;
    floats.getRGB(0, 0, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{382, 382, 382, 0}));

    KbImageGray8U gray(1, 1);
    gray.setRGB(0, 0, 10, 20, 30, 99);
    EXPECT_EQ(gray.getPixel(0, 0), 20);  // (10 + 40 + 30) >> 2
    gray.getRGB(0, 0, r, g, b, a);
    // The alpha of 99 passed to setRGB is dropped, and this class reports 0. The RGB image below,
    // also without an alpha channel, reports 255 instead.
    EXPECT_EQ(a, 0);

    KbImageRGB8U rgb(1, 1, KbImageType::RGB8U);
    rgb.setPixel(0, 0, 7);
    EXPECT_EQ((std::vector<unsigned char>(rgb.data(), rgb.data() + 3)), (std::vector<unsigned char>{7, 7, 7}));
    rgb.getRGB(0, 0, r, g, b, a);
    EXPECT_EQ(a, 255);
    rgb.setRGB(0, 0, 100, 50, 10, 0);
    EXPECT_EQ(rgb.getPixel(0, 0), 52);  // (100 + 100 + 10) >> 2

    KbImageRGB32F rgbFloat(1, 1);
    rgbFloat.setRGB(0, 0, 255, 0, 0, 0);
    EXPECT_EQ(rgbFloat.getPixel(0, 0), 76);  // 0.2989 * 255 = 76.2
    rgbFloat.getRGB(0, 0, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 0, 0, 255}));
}

TEST(ImagePixels, ArgbReadsAlphaFromTheFirstByte) {
    unsigned char pixel[4] = {9, 1, 2, 3};
    const KbImageRGB8U argb(pixel, 1, 1, false, KbImageType::ARGB8U);
    int r, g, b, a;
    argb.getRGB(0, 0, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 9}));
}

TEST(SubImage, ReadsTheParentAtTheRegionAndKeepsItAlive) {
    auto parent = std::make_shared<KbImageGray8U>(40, 30);
    parent->clear();
    parent->setPixel(10, 20, 77);
    KbSubImage view(parent, {10, 20, 5, 5});
    // From here the view holds the only reference to the parent. View coordinates are offset by
    // the region's corner, so (0, 0) is parent pixel (10, 20) and the write at (1, 1) lands on
    // (11, 21).
    parent.reset();
    EXPECT_EQ(view.getPixel(0, 0), 77);
    EXPECT_TRUE(view.isGray());
    EXPECT_EQ(view.data()[0], 77);
    view.setPixel(1, 1, 5);
    EXPECT_EQ(view.parent()->getPixel(11, 21), 5);
}

TEST(ImageGeometry, EqualityAndClearIgnoreRowPadding) {
    std::vector<unsigned char> padded = {1, 2, 0xEE, 3, 4, 0xEE};
    // The type of the last argument selects its meaning: an int is the row stride, a bool is the
    // ownership flag. A stride of 3 leaves one padding byte, 0xEE, after each 2-pixel row.
    const KbImageGray8U paddedView(padded.data(), 2, 2, 3);
    std::vector<unsigned char> tight = {1, 2, 3, 4};
    KbImageGray8U tightView(tight.data(), 2, 2, false);
    EXPECT_TRUE(paddedView == tightView);
    EXPECT_FALSE(paddedView == KbImageGray8U(2, 3));
    EXPECT_FALSE(paddedView == KbImageGray8U(nullptr, 2, 2, false));
    // With zero width there are no pixels to differ, so null data compares equal here, unlike in
    // the 2 x 2 case above.
    EXPECT_TRUE(KbImageGray8U(0, 5) == KbImageGray8U(nullptr, 0, 5, false));

    KbImageGray8U cleared(padded.data(), 2, 2, 3);
    cleared.clear();
    EXPECT_EQ(padded, (std::vector<unsigned char>{0, 0, 0xEE, 0, 0, 0xEE}));
    EXPECT_EQ(cleared.rect(), (KbRectangle<int>{0, 0, 2, 2}));
}

TEST(ImageSaveRaw, WritesExactlyThePixels) {
    const TemporaryDirectory directory;
    const std::string path = directory.path() + "/image.raw";

    std::vector<unsigned char> bytes = counting(6);
    const KbImageGray8U gray(bytes.data(), 3, 2, false);
    ASSERT_TRUE(gray.saveRaw(path));
    EXPECT_EQ(readFile(path), bytes);

    // Without pixels the save must fail before it creates the file, so no empty file is left
    // behind.
    const KbImageGray8U empty(nullptr, 3, 2, false);
    const std::string missing = directory.path() + "/none.raw";
    EXPECT_FALSE(empty.saveRaw(missing));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(gray.saveRaw(directory.path() + "/no/such/dir.raw"));
}

// The parent's byte size measured from the view's first pixel reaches past the
// parent's buffer; the view writes its own rows only.
TEST(ImageSaveRaw, SubImageStaysInsideTheParent) {
    const TemporaryDirectory directory;
    const std::string path = directory.path() + "/view.raw";
    auto parent = std::make_shared<KbImageRGB8U>(4, 3, KbImageType::RGB8U);
    // Parent rows take 4 * 3 = 12 bytes, so the view at (2, 1) starts at byte 12 + 6 = 18 and its
    // second row at 30. Writing the parent's 36 bytes from 18 would run to 54.
    std::iota(parent->data(), parent->data() + parent->byteSize(), 0);
    const KbSubImage view(parent, {2, 1, 2, 2});
    ASSERT_TRUE(view.saveRaw(path));
    EXPECT_EQ(readFile(path), (std::vector<unsigned char>{18, 19, 20, 21, 22, 23, 30, 31, 32, 33, 34, 35}));
}
