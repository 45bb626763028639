/*
 * Checks that gray, RGB and RGBA pixels become a tightly packed gray bitmap, and that an image
 * which cannot be drawn gives an empty one.
 */
#include "platform/KvDrawGrayBitmap.h"

#include <gtest/gtest.h>

#include <vector>

// Still images reach the engine as gray bitmaps of width bytes per row.

TEST(PlatformImage, EachFormatIsDrawnAsTheEnginesGray) {
    // Two rows of two pixels, rows padded to five pixels' worth of bytes.
    const std::vector<uint8_t> gray = {10, 20, 0, 0, 0, 30, 40, 0, 0, 0};
    // Pure red, green and blue of 100 give 25, 50 and 25, so the weights are a quarter, a half and
    // a quarter; the gray pixel stays 40.
    const std::vector<uint8_t> rgb = {100, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 100, 40, 40, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Opaque black, fully transparent black, half-transparent black, opaque white.
    const std::vector<uint8_t> rgba = {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 128, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const std::vector<uint8_t>& pixels;
        KvPlatformPixelFormat format;
        std::vector<uint8_t> drawn;
    };
    // Transparency is drawn over white: black at alpha 0 becomes 255, and at alpha 128 it becomes
    // 255 - 128 = 127.
    for (const Case& c : {Case{gray, KV_PLATFORM_PIXEL_FORMAT_GRAY_8, {10, 20, 30, 40}},
                          Case{rgb, KV_PLATFORM_PIXEL_FORMAT_RGB_8, {25, 50, 25, 40}},
                          Case{rgba, KV_PLATFORM_PIXEL_FORMAT_RGBA_8, {0, 255, 127, 255}}}) {
        // The format value doubles as the bytes per pixel, which gives rows of 5, 15 and 20 bytes.
        const KvPlatformImage image{c.pixels.data(), 2, 2, 5 * c.format, c.format, KV_PLATFORM_IMAGE_ORIENTATION_UP};
        EXPECT_EQ(kvDrawGrayBitmap(image), c.drawn) << c.format;
    }
}

TEST(PlatformImage, ImagesThatCannotBeDrawnGiveNoBitmap) {
    const std::vector<uint8_t> pixels(64, 0);
    // Row bytes of 0 stand for packed rows, here 4 pixels of 4 bytes, so the 64 bytes hold the
    // whole image.
    const KvPlatformImage good{pixels.data(), 4, 4, 0, KV_PLATFORM_PIXEL_FORMAT_RGBA_8, KV_PLATFORM_IMAGE_ORIENTATION_UP};
    EXPECT_EQ(kvDrawGrayBitmap(good).size(), 16u);
    KvPlatformImage noPixels = good;
    noPixels.pixels = nullptr;
    KvPlatformImage noWidth = good;
    noWidth.width = 0;
    KvPlatformImage noHeight = good;
    noHeight.height = 0;
    KvPlatformImage unknownFormat = good;
    unknownFormat.format = 2;
    KvPlatformImage shortRows = good;
    // One byte less than the 16 that four RGBA pixels need.
    shortRows.bytes_per_row = 15;
    for (const KvPlatformImage& image : {noPixels, noWidth, noHeight, unknownFormat, shortRows})
        EXPECT_TRUE(kvDrawGrayBitmap(image).empty());
}
