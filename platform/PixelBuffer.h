#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace korvane::platform {

// A camera frame in bi-planar YUV 4:2:0 full range: a luma plane, then one plane of
// interleaved Cb, Cr pairs at half resolution in both directions. One allocation
// holds a 16-byte header followed by both planes. The base address points at the
// header, which gives, big-endian, the luma plane's signed 32-bit offset from the
// base address and its unsigned 32-bit row stride, then the same two for the chroma
// plane; readers find the planes through it.
class PixelBuffer {
public:
    // The four-character code "420f" as a number.
    static constexpr uint32_t biPlanarFullRangeFormat = 875704422;
    static constexpr size_t headerSize = 16;

    // Zeroed planes (black luma, chroma 0); null for an empty size or one too large
    // for the header's 32-bit offsets.
    static std::shared_ptr<PixelBuffer> createBiPlanar(uint32_t width, uint32_t height);

    uint32_t pixelFormat() const { return biPlanarFullRangeFormat; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // The header, then the planes; dataSize() bytes in all.
    uint8_t* baseAddress() { return bytes_.data(); }
    const uint8_t* baseAddress() const { return bytes_.data(); }
    size_t dataSize() const { return bytes_.size(); }

    // Plane 0 is luma, 1 chroma; null and 0 for any other plane.
    uint8_t* planeAddress(size_t plane);
    size_t planeBytesPerRow(size_t plane) const;
    size_t planeHeight(size_t plane) const;

    // Locks nest; unlocking an unlocked buffer is refused (false).
    void lockBaseAddress();
    bool unlockBaseAddress();
    int lockCount() const;

private:
    PixelBuffer(uint32_t width, uint32_t height);

    uint32_t width_;
    uint32_t height_;
    size_t lumaStride_;
    size_t chromaStride_;
    std::vector<uint8_t> bytes_;
    mutable std::mutex lockMutex_;
    int locks_ = 0;
};

// The plane offsets and strides as the header stores them.
struct PlanarHeader {
    int32_t lumaOffset;
    uint32_t lumaBytesPerRow;
    int32_t chromaOffset;
    uint32_t chromaBytesPerRow;
};

// Reads the header at a base address (16 readable bytes).
PlanarHeader readPlanarHeader(const uint8_t* baseAddress);

} // namespace korvane::platform
