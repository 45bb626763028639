/*
 * Writes small JPEG files with libjpeg and checks what the gray reader returns for them. The
 * pictures are two flat halves, so the expected values are known despite lossy compression. Inputs
 * that are not complete JPEG files must give a null image.
 */
#include "base/KbImageGray8U.h"
#include "base/KbJpegFile.h"
#include "base/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Writes width x height pixels of the given components (1 gray, 3 RGB) at high quality.
void writeJpeg(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height, int components) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal libjpeg error, so a failure while writing
    // does not reach the assertions.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(file, nullptr);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // afterwards because it replaces default tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 98, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row pointer but only reads from it when compressing. Row 2 of
        // a 32-pixel RGB picture starts at 2 * 32 * 3 = 192.
        auto* row = const_cast<JSAMPLE*>(pixels.data() + info.next_scanline * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing writes out the buffered data, so it has to come before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Left half dark, right half light: a step that survives compression.
std::vector<uint8_t> halves(int width, int height, int components, uint8_t dark, uint8_t light) {
    // Each pixel repeats one value for its components, so an RGB picture is neutral and converts
    // to the same gray level.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), components, x < width / 2 ? dark : light);
    return pixels;
}

}  // namespace

TEST(JpegFile, GrayAndColourFilesReadAsGray) {
    const TemporaryDirectory directory;
    for (const int components : {1, 3}) {
        const std::string path = directory.path() + "/halves" + std::to_string(components) + ".jpg";
        writeJpeg(path, halves(32, 16, components, 30, 220), 32, 16, components);
        const auto image = kbReadGrayJpeg(path);
        ASSERT_NE(image, nullptr) << components;
        EXPECT_EQ(image->width(), 32);
        EXPECT_EQ(image->height(), 16);
        // Columns 2 and 29 lie well away from the edge at column 16, and the tolerance of 4
        // absorbs compression loss.
        EXPECT_NEAR(image->getPixel(2, 8), 30, 4) << components;
        EXPECT_NEAR(image->getPixel(29, 8), 220, 4) << components;
    }
}

TEST(JpegFile, FilesThatAreNotJpegGiveNothing) {
    const TemporaryDirectory directory;
    const std::string text = directory.path() + "/text.jpg";
    std::ofstream(text) << "not a picture";
    const std::string truncated = directory.path() + "/truncated.jpg";
    writeJpeg(truncated, halves(32, 16, 1, 0, 255), 32, 16, 1);
    std::ifstream whole(truncated, std::ios::binary);
    // The bytes are copied out before the same path is reopened with trunc, which empties the
    // file. The 20 bytes put back begin like a JPEG but hold no picture data.
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    std::ofstream(truncated, std::ios::binary | std::ios::trunc) << bytes.substr(0, 20);
    for (const std::string& path : {text, truncated, directory.path() + "/missing.jpg", directory.path()})
        EXPECT_EQ(kbReadGrayJpeg(path), nullptr) << path;
}
