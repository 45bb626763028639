/*
 * Checks that PNG files give back the exact bytes written and that JPEG data is framed and shaded
 * as expected. Failures come back as empty or false results, and files live in a
 * TemporaryDirectory made by each test.
 */
#include "platform/Image.h"

#include "base/KbImageGray8U.h"
#include "base/KbJpegFile.h"
#include "base/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace korvane::platform;

TEST(ImageFile, PngKeepsEveryByteAndUnreadableFilesGiveNothing) {
    TemporaryDirectory folder;
    const auto image = Image::create(3, 2, Color{0.2, 0.4, 0.6, 0.8});
    image->pixel(2, 1)[0] = 7;
    // Colour bytes under alpha 0 must survive too, which a round trip through premultiplied colour
    // would lose.
    image->pixel(0, 1)[3] = 0;
    const std::string path = folder.path() + "/a.png";
    ASSERT_TRUE(writePngImage(*image, path));
    const auto back = readPngImage(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3u);
    EXPECT_EQ(back->height(), 2u);
    EXPECT_EQ(back->bytes(), image->bytes());

    // A valid PNG signature with junk after it gets past a signature check and fails only in
    // decoding.
    std::ofstream(folder.path() + "/broken.png") << "\x89PNG\r\n\x1a\nxx";
    EXPECT_FALSE(readPngImage(folder.path() + "/broken.png"));
    EXPECT_FALSE(readPngImage(folder.path() + "/missing.png"));
    EXPECT_FALSE(writePngImage(*image, folder.path() + "/no/such/folder.png"));
    EXPECT_FALSE(Image::create(0, 5));
}

TEST(ImageFile, JpegEncodesTheColourChannels) {
    TemporaryDirectory folder;
    const auto image = Image::create(16, 8, Color{0.5, 0.5, 0.5, 0});
    const std::vector<uint8_t> jpeg = encodeJpeg(*image, 0.75);
    ASSERT_GT(jpeg.size(), 4u);
    // A JPEG stream opens with FF D8 and closes with FF D9.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg.back(), 0xD9);
    const std::string path = folder.path() + "/a.jpg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    const auto gray = kbReadGrayJpeg(path);
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->width(), 16);
    // 0.5 of 255 is 127.5, so about 128; the margin of 2 allows for lossy coding.
    EXPECT_NEAR(gray->getPixel(8, 4), 128, 2) << "alpha 0 does not darken the picture";
}

} // namespace
