/*
 * Turns camera frames into JPEG bytes, recolours images and loads them from resources. For a
 * frame, rgbImage() copies the two planes into an RGB image while the buffer is locked, and the
 * encoding then works on that copy after the unlock. tintedImage() draws on a new image and leaves
 * its source unchanged. Failures come back as null or an empty optional, and no state is kept
 * between calls.
 */
#include "BarcodeScanner/KVImageUtils.h"

#include "BarcodeScanner/KVSystemUtils.h"
#include "platform/Canvas.h"

#include <algorithm>

using korvane::platform::Image;
using korvane::platform::PixelBuffer;

namespace {

uint8_t clampedByte(float value) {
    // The clamp comes before the narrowing, since 300 would otherwise wrap to 44; the cast to int
    // cuts the fraction off.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

// Full-range BT.601: the chroma pair of a 2 × 2 block sits at the even byte of the
// chroma row (Cb) and the odd one after it (Cr).
std::shared_ptr<Image> rgbImage(const PixelBuffer& pixels) {
    const uint32_t width = pixels.width(), height = pixels.height();
    auto image = Image::create(width, height);
    if (!image)
        return nullptr;
    const uint8_t* base = pixels.baseAddress();
    const korvane::platform::PlanarHeader header = korvane::platform::readPlanarHeader(base);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* luma = base + header.lumaOffset + size_t{y} * header.lumaBytesPerRow;
        // Two luma rows share one chroma row: y of 6 and 7 both read row 3.
        const uint8_t* chroma = base + header.chromaOffset + size_t{y / 2} * header.chromaBytesPerRow;
        for (uint32_t x = 0; x < width; ++x) {
            const float lum = luma[x];
            // Pixels 4 and 5 both take bytes 4 and 5. Taking 128 off centres the pair on zero, so
            // 128 for both leaves a plain grey.
            const float cb = chroma[x & ~1u] - 128.0f;
            const float cr = chroma[x | 1u] - 128.0f;
            uint8_t* out = image->pixel(x, y);
            // A luma of 100 with cr at 50 gives 170.1, stored as 170.
            out[0] = clampedByte(lum + 1.402f * cr);
            out[1] = clampedByte(lum - 0.34414f * cb - 0.71414f * cr);
            out[2] = clampedByte(lum + 1.772f * cb);
            out[3] = 255;
        }
    }
    return image;
}

} // namespace

std::optional<std::vector<uint8_t>> KVImageUtils::imageFromSampleBuffer(
    const korvane::platform::SampleBuffer& buffer) {
    const std::shared_ptr<PixelBuffer> pixels = buffer.pixelBuffer;
    if (!pixels)
        return std::nullopt;
    pixels->lockBaseAddress();
    const std::shared_ptr<Image> image = rgbImage(*pixels);
    pixels->unlockBaseAddress();
    if (!image)
        return std::nullopt;
    std::vector<uint8_t> jpeg = korvane::platform::encodeJpeg(*image, kJpegQuality);
    if (jpeg.empty())
        return std::nullopt;
    return jpeg;
}

std::shared_ptr<Image> KVImageUtils::tintedImage(const Image& image, const korvane::platform::Color& color) {
    auto tinted = Image::create(image.width(), image.height());
    if (!tinted)
        return nullptr;
    const auto canvas = korvane::platform::Canvas::create(tinted);
    const korvane::platform::Rect box = korvane::platform::makeRect(0, 0, image.width(), image.height());
    canvas->setFillColor(color);
    // The fill comes first because the two blends below work on what the canvas already holds.
    canvas->fillRect(box);
    // The colour takes the image's brightness, then the image's alpha cuts the shape out.
    canvas->setBlendMode(korvane::platform::BlendMode::luminosity);
    canvas->drawImage(image, box);
    canvas->setBlendMode(korvane::platform::BlendMode::destinationIn);
    canvas->drawImage(image, box);
    return tinted;
}

std::shared_ptr<Image> KVImageUtils::imageFromResource(const std::string& name, const std::string& type) {
    const auto path = KVSystemUtils::imageFromResource(name, type);
    return path ? korvane::platform::readPngImage(*path) : nullptr;
}
