/*
 * Turns a loaded picture into the byte block that a camera would deliver, either luminance alone
 * or luminance followed by interleaved chroma pairs. Both builders fill in the geometry first and
 * size the buffer from it, because copyLuma takes its row count, row length and stride from the
 * frame, not from the image. The two-plane builder then walks the picture in 2 x 2 blocks and
 * writes one averaged colour pair for each.
 */
#include "tools/kvscan/KvCameraFrame.h"

#include "base/KbIImage.h"
#include "base/KbPixelMath.h"

#include <cstring>

namespace {

constexpr uint32_t kRowAlignment = 64;

// Rounds up to the next multiple of 64, leaving exact multiples alone: 64 stays 64, and 65 gives
// (65 + 63) / 64 * 64 = 128.
uint32_t aligned(uint32_t bytes) { return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment; }

// Gray pictures (every file the tool loads) are copied row by row: a call per pixel cost a
// few milliseconds of each 2 MP picture.
void copyLuma(const KbIImage& image, KvCameraFrame& frame) {
    // The row copy takes one byte per pixel, so the image must have a single 8-bit channel. Source
    // and target rows are located separately because their strides may differ.
    if (image.isGray() && image.channels() == 1 && image.bytesPerChannel() == 1) {
        for (uint32_t y = 0; y < frame.height; ++y)
            std::memcpy(frame.bytes.data() + static_cast<size_t>(y) * frame.rowBytes,
                        image.data() + image.pixelOffset(0, static_cast<int>(y)), frame.width);
        return;
    }
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
            frame.bytes[y * frame.rowBytes + x] = image.getPixel(static_cast<int>(x), static_cast<int>(y));
}

struct Chroma {
    uint8_t cb;
    uint8_t cr;
};

// The mean colour of the pixels of a 2 x 2 block that lie in the image, in full-range
// (JPEG) Cb and Cr.
Chroma chromaOfBlock(const KbIImage& image, int left, int top) {
    float red = 0;
    float green = 0;
    float blue = 0;
    int count = 0;
    // Blocks at the right or bottom edge of an odd-sized picture hold fewer than four pixels. The
    // callers' blocks start inside the image, so count is at least 1 when it divides below.
    for (int y = top; y < top + 2 && y < image.height(); ++y)
        for (int x = left; x < left + 2 && x < image.width(); ++x) {
            int r, g, b, a;
            image.getRGB(x, y, r, g, b, a);
            red += static_cast<float>(r);
            green += static_cast<float>(g);
            blue += static_cast<float>(b);
            ++count;
        }
    red /= static_cast<float>(count);
    green /= static_cast<float>(count);
    blue /= static_cast<float>(count);
    // The weights in each formula sum to zero, so a gray pixel gives 128 for both values. Pure red
    // gives 255.5 for Cr, which may round past a byte; hence the clamp.
    return {kbClampToByte(kbRoundToInt(128.0f - 0.168736f * red - 0.331264f * green + 0.5f * blue)),
            kbClampToByte(kbRoundToInt(128.0f + 0.5f * red - 0.418688f * green - 0.081312f * blue))};
}

} // namespace

KvCameraFrame kvGrayFrame(const KbIImage& image) {
    KvCameraFrame frame;
    frame.layout = KV_IMAGE_LAYOUT_GRAY_8U;
    frame.width = static_cast<uint32_t>(image.width());
    frame.height = static_cast<uint32_t>(image.height());
    frame.rowBytes = frame.width;
    frame.bytes.resize(static_cast<size_t>(frame.rowBytes) * frame.height);
    copyLuma(image, frame);
    return frame;
}

KvCameraFrame kvNv12Frame(const KbIImage& image) {
    KvCameraFrame frame;
    frame.layout = KV_IMAGE_LAYOUT_YPCBCR_420_BIPLANAR;
    frame.width = static_cast<uint32_t>(image.width());
    frame.height = static_cast<uint32_t>(image.height());
    // An odd width still needs a whole pair for its last column.
    frame.rowBytes = aligned(frame.width + 1);
    // A 5 x 5 picture has 64-byte rows, so chroma starts at 320; its 3 chroma rows bring the
    // buffer to 512 bytes.
    frame.chromaOffset = frame.rowBytes * frame.height;
    const uint32_t chromaRows = (frame.height + 1) / 2;
    frame.bytes.resize(static_cast<size_t>(frame.chromaOffset) + static_cast<size_t>(frame.rowBytes) * chromaRows);
    copyLuma(image, frame);
    for (uint32_t row = 0; row < chromaRows; ++row)
        for (uint32_t column = 0; column < (frame.width + 1) / 2; ++column) {
            const Chroma chroma = chromaOfBlock(image, static_cast<int>(2 * column), static_cast<int>(2 * row));
            uint8_t* pair = frame.bytes.data() + frame.chromaOffset + row * frame.rowBytes + 2 * column;
            pair[0] = chroma.cb;
            pair[1] = chroma.cr;
        }
    return frame;
}
