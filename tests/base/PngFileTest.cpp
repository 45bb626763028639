/*
 * Checks that a grey image written as PNG into a temporary directory reads back with the same
 * pixels, and that bad input or an unusable path is reported through the return value.
 */
#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// Rows written through a padded view come back without the padding.
TEST(PngFile, GrayRoundTrip) {
    const TemporaryDirectory directory;
    // A stride of 4 for a width of 3 leaves one spare byte per row, at indices 3, 7 and 11.
    std::vector<unsigned char> padded(4 * 3);
    for (size_t i = 0; i < padded.size(); ++i)
        padded[i] = static_cast<unsigned char>(i * 21);
    const KbImageGray8U image(padded.data(), 3, 3, 4);
    const std::string path = directory.path() + "/round.png";
    ASSERT_TRUE(kbWriteGrayPng(image, path));

    const auto read = kbReadGrayPng(path);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->width(), 3);
    ASSERT_EQ(read->height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(read->getPixel(x, y), image.getPixel(x, y)) << x << "," << y;
}

TEST(PngFile, FailuresAreResults) {
    const TemporaryDirectory directory;
    EXPECT_EQ(kbReadGrayPng(directory.path() + "/missing.png"), nullptr);
    const std::string text = directory.path() + "/text.png";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the reader opens it.
    std::ofstream(text) << "not a picture";
    EXPECT_EQ(kbReadGrayPng(text), nullptr);

    const KbImageGray8U empty(0, 0);
    EXPECT_FALSE(kbWriteGrayPng(empty, directory.path() + "/empty.png"));
    const KbImageGray8U pixel(1, 1);
    EXPECT_FALSE(kbWriteGrayPng(pixel, directory.path() + "/no/such/folder.png"));
}

} // namespace
