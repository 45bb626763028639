/*
 * Turns a gray, RGB or RGBA picture into packed gray bytes. kvDrawGrayBitmap checks the
 * description first, then walks the rows by their stride and lets grayOf convert each pixel.
 */
#include "platform/KvDrawGrayBitmap.h"

#include "base/KbPixelMath.h"

#include <climits>
#include <new>

namespace {

uint32_t bytesPerPixel(KvPlatformPixelFormat format) {
    switch (format) {
    case KV_PLATFORM_PIXEL_FORMAT_GRAY_8:
    case KV_PLATFORM_PIXEL_FORMAT_RGB_8:
    case KV_PLATFORM_PIXEL_FORMAT_RGBA_8:
        // Relies on these enum values being equal to their pixel sizes in bytes.
        return format;
    default:
        return 0;
    }
}

uint8_t grayOf(const uint8_t* pixel, KvPlatformPixelFormat format) {
    if (format == KV_PLATFORM_PIXEL_FORMAT_GRAY_8)
        return pixel[0];
    const unsigned gray = kbGrayOfRgb(pixel[0], pixel[1], pixel[2]);
    if (format == KV_PLATFORM_PIXEL_FORMAT_RGB_8)
        return static_cast<uint8_t>(gray);
    const unsigned alpha = pixel[3];
    // Adding 127 rounds to nearest: gray 100 at alpha 128 gives 45312 / 255 = 177, and alpha 0
    // gives 255.
    return static_cast<uint8_t>((gray * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

} // namespace

std::vector<uint8_t> kvDrawGrayBitmap(const KvPlatformImage& image) {
    const uint64_t pixelBytes = bytesPerPixel(image.format);
    const uint64_t width = image.width;
    // A stride of 0 means packed rows. Otherwise it may include padding: three RGBA pixels need 12
    // bytes, and a stride of 16 skips 4.
    const uint64_t rowBytes = image.bytes_per_row != 0 ? image.bytes_per_row : width * pixelBytes;
    if (image.pixels == nullptr || pixelBytes == 0 || width == 0 || image.height == 0 || rowBytes < width * pixelBytes)
        return {};
    // The engine's images have int sides; anything larger cannot be scanned.
    if (width > INT_MAX || image.height > INT_MAX)
        return {};
    std::vector<uint8_t> bitmap;
    try {
        // With both sides at most INT_MAX, the product fits 64 bits.
        bitmap.resize(width * image.height);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (uint64_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels + y * rowBytes;
        for (uint64_t x = 0; x < width; ++x)
            bitmap[y * width + x] = grayOf(row + x * pixelBytes, image.format);
    }
    return bitmap;
}
