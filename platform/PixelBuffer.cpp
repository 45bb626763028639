/*
 * Lays out a two-plane frame in one zeroed byte vector and describes that layout in a big-endian
 * header at its front. The factory checks the size before the constructor allocates, and both
 * compute the strides with the same formulas, which have to stay in step. readPlanarHeader() reads
 * the four fields back in the order the constructor writes them.
 */
#include "platform/PixelBuffer.h"

#include <limits>

namespace korvane::platform {

namespace {

// Rows start on 16-byte boundaries, as camera buffers' rows do.
size_t alignedRow(size_t bytes) {
    // Rounds up to a multiple of 16: 17 becomes 32, while 16 stays 16.
    return (bytes + 15) / 16 * 16;
}

void writeBigEndian(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint32_t readBigEndian(const uint8_t* at) {
    // Each byte is widened to unsigned before its shift, so a high top byte cannot run into a sign
    // bit.
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

} // namespace

std::shared_ptr<PixelBuffer> PixelBuffer::createBiPlanar(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0)
        return nullptr;
    // Whole chroma pairs and rows for odd sizes too.
    const size_t lumaStride = alignedRow(width);
    const size_t chromaStride = alignedRow(size_t{(width + 1) / 2} * 2);
    // For 5 by 3 both strides are 16 and there are 2 chroma rows, so the total is 16 + 48 + 32 =
    // 96.
    const size_t total = headerSize + lumaStride * height + chromaStride * ((height + 1) / 2);
    // The chroma offset is smaller than the total, so this limit also keeps it within the header's
    // signed 32 bits.
    if (total > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    return std::shared_ptr<PixelBuffer>(new PixelBuffer(width, height));
}

PixelBuffer::PixelBuffer(uint32_t width, uint32_t height)
    : width_(width), height_(height), lumaStride_(alignedRow(width)),
      chromaStride_(alignedRow(size_t{(width + 1) / 2} * 2)) {
    const size_t lumaSize = lumaStride_ * height_;
    bytes_.assign(headerSize + lumaSize + chromaStride_ * planeHeight(1), 0);
    writeBigEndian(&bytes_[0], static_cast<uint32_t>(headerSize));
    writeBigEndian(&bytes_[4], static_cast<uint32_t>(lumaStride_));
    writeBigEndian(&bytes_[8], static_cast<uint32_t>(headerSize + lumaSize));
    writeBigEndian(&bytes_[12], static_cast<uint32_t>(chromaStride_));
}

uint8_t* PixelBuffer::planeAddress(size_t plane) {
    if (plane == 0)
        return bytes_.data() + headerSize;
    if (plane == 1)
        return bytes_.data() + headerSize + lumaStride_ * height_;
    return nullptr;
}

size_t PixelBuffer::planeBytesPerRow(size_t plane) const {
    if (plane == 0)
        return lumaStride_;
    return plane == 1 ? chromaStride_ : 0;
}

size_t PixelBuffer::planeHeight(size_t plane) const {
    if (plane == 0)
        return height_;
    return plane == 1 ? (height_ + 1) / 2 : 0;
}

// The lock is only a count: the plane accessors do not consult it, and it does not keep other
// threads from the pixels.
void PixelBuffer::lockBaseAddress() {
    std::lock_guard lock(lockMutex_);
    ++locks_;
}

bool PixelBuffer::unlockBaseAddress() {
    std::lock_guard lock(lockMutex_);
    if (locks_ == 0)
        return false;
    --locks_;
    return true;
}

int PixelBuffer::lockCount() const {
    std::lock_guard lock(lockMutex_);
    return locks_;
}

PlanarHeader readPlanarHeader(const uint8_t* baseAddress) {
    return {static_cast<int32_t>(readBigEndian(baseAddress)), readBigEndian(baseAddress + 4),
            static_cast<int32_t>(readBigEndian(baseAddress + 8)), readBigEndian(baseAddress + 12)};
}

} // namespace korvane::platform
