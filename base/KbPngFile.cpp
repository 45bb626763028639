/*
 * Converts between images and gray PNG files through libpng's simplified interface, whose state
 * lives in a png_image. Writing first packs the rows into one contiguous buffer; reading checks
 * the size in the header before it allocates the image, then decodes straight into it.
 */
#include "base/KbPngFile.h"

#include "base/KbImageGray8U.h"
#include "base/KbGrayPixels.h"

#include <png.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

bool kbWriteGrayPng(const KbIImage& image, const std::string& path) {
    if (image.width() <= 0 || image.height() <= 0 || image.data() == nullptr)
        return false;
    const auto width = static_cast<size_t>(image.width());
    std::vector<unsigned char> pixels;
    try {
        pixels.resize(width * static_cast<size_t>(image.height()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Row by row without the padding, colour kinds as their gray levels.
    const KbGrayPixels in(image);
    for (int y = 0; y < image.height(); ++y)
        in.copyRow(y, pixels.data() + static_cast<size_t>(y) * width);

    png_image png;
    // libpng expects a zeroed structure with the version filled in before its first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_GRAY;
    // The row stride of 0 tells libpng that the rows follow each other without padding, as copied
    // above.
    const int written = png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr);
    png_image_free(&png);
    return written != 0;
}

std::unique_ptr<KbImageGray8U> kbReadGrayPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
        return nullptr;
    // PNG dimensions end at 2^31 - 1, so the product fits in 64 bits, where a 32-bit one could
    // wrap and pass the limit. 16384 x 16384 is exactly 2^28 and still accepted.
    const long long pixelCount = static_cast<long long>(png.width) * static_cast<long long>(png.height);
    if (png.width == 0 || png.height == 0 || png.width > INT_MAX || png.height > INT_MAX ||
        pixelCount > kMaximumPngPixels) {
        // The finishing read is not reached on this path, so the state opened by the header read
        // is released here.
        png_image_free(&png);
        return nullptr;
    }
    // Replaces the file's own format, which makes libpng convert to one gray byte per pixel.
    png.format = PNG_FORMAT_GRAY;
    std::unique_ptr<KbImageGray8U> image;
    try {
        image = std::make_unique<KbImageGray8U>(static_cast<int>(png.width), static_cast<int>(png.height));
    } catch (const std::bad_alloc&) {
        png_image_free(&png);
        return nullptr;
    }
    // Finishing the read frees libpng's state whatever the outcome.
    if (png_image_finish_read(&png, nullptr, image->data(), 0, nullptr) == 0)
        return nullptr;
    return image;
}
