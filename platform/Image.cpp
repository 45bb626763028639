/*
 * Creates and tints RGBA pictures, and moves them in and out of files through libpng's simplified
 * API and libjpeg. The PNG functions hand libpng the pixel buffer directly, since both sides use
 * packed RGBA rows. JPEG needs three bytes a pixel, so encodeJpeg owns the buffers and the error
 * state while compress feeds libjpeg one converted row at a time. Failures come back as null,
 * false or an empty vector.
 */
#include "platform/Image.h"

#include "base/KbPngFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace korvane::platform {

std::shared_ptr<Image> Image::create(uint32_t width, uint32_t height, Color fill) {
    // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and pass the limit.
    if (width == 0 || height == 0 || static_cast<long long>(width) * height > kMaximumPngPixels)
        return nullptr;
    auto image = std::shared_ptr<Image>(new Image(width, height));
    const uint8_t rgba[4] = {colorByte(fill.red), colorByte(fill.green), colorByte(fill.blue), colorByte(fill.alpha)};
    for (size_t i = 0; i < image->pixels_.size(); ++i)
        image->pixels_[i] = rgba[i % 4];
    return image;
}

Color Image::colorAt(uint32_t x, uint32_t y) const {
    const uint8_t* p = pixel(x, y);
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

std::shared_ptr<Image> Image::tinted(const Color& color) const {
    auto result = create(width_, height_, color);
    // Starts at 3 and steps by 4 to touch alpha bytes alone; the fill has already set the colour.
    // With a tint alpha of 0.5, a source alpha of 255 yields 0.5 and 0 stays 0.
    for (size_t i = 3; i < pixels_.size(); i += 4)
        result->pixels_[i] = colorByte(color.alpha * pixels_[i] / 255.0);
    return result;
}

std::shared_ptr<Image> readPngImage(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return nullptr;
    // Set between the two read steps: the first fills in the file's size and format, the second
    // converts to the format asked for here.
    png.format = PNG_FORMAT_RGBA;
    auto image = Image::create(png.width, png.height);
    if (!image) {
        png_image_free(&png);
        return nullptr;
    }
    // A row stride of 0 means tightly packed rows, as Image stores them. On success this call also
    // releases libpng's state, so no free follows.
    if (!png_image_finish_read(&png, nullptr, image->pixel(0, 0), 0, nullptr)) {
        png_image_free(&png);
        return nullptr;
    }
    return image;
}

bool writePngImage(const Image& image, const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width();
    png.height = image.height();
    png.format = PNG_FORMAT_RGBA;
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, image.pixel(0, 0), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

namespace {

// libjpeg's fatal errors jump back to the encoder's setjmp; the frame between holds
// only trivially destructible objects, so the jump skips no destructor.
struct ErrorJump {
    // Has to stay the first member: jumpBack casts libjpeg's pointer to it back to the whole
    // ErrorJump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void stayQuiet(j_common_ptr, int) {}

bool compress(jpeg_compress_struct& info, ErrorJump& errors, const Image& image, int quality, unsigned char*& out,
              unsigned long& size, unsigned char* row) {
    // Zero on the first pass; a fatal libjpeg error lands here again with 1. A side above
    // libjpeg's limit of 65500 pixels ends this way.
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = image.width();
    info.image_height = image.height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = image.pixel(0, info.next_scanline);
        // Drops alpha: for x = 2, source bytes 8 to 10 go to row bytes 6 to 8.
        for (uint32_t x = 0; x < image.width(); ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = source[x * 4 + c];
        JSAMPROW rows[] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

std::vector<uint8_t> encodeJpeg(const Image& image, double quality) {
    // Rounds to the nearest percent: 0.756 gives 76. A quality of 0 gives 0, which is raised to 1
    // below.
    const int percent = static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100 + 0.5);
    // Allocated here and not in compress, where a jump would skip the vector's destructor.
    std::vector<unsigned char> row(size_t{image.width()} * 3);
    jpeg_compress_struct info{};
    ErrorJump errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.emit_message = stayQuiet;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool encoded = compress(info, errors, image, std::max(percent, 1), out, size, row.data());
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> result;
    if (encoded && out)
        result.assign(out, out + size);
    std::free(out);
    return result;
}

} // namespace korvane::platform
