/*
 * Checks the memory layout and the lock count of a two-plane buffer. Each size is created, its
 * header read from the base address, and the offsets found there must lead to the same bytes as
 * the plane pointers. Sizes that cannot be built give null, and the lock test pairs locks with
 * unlocks.
 */
#include "platform/PixelBuffer.h"

#include <gtest/gtest.h>

namespace {

using korvane::platform::PixelBuffer;
using korvane::platform::readPlanarHeader;

TEST(PixelBuffer, HeaderLeadsFromTheBaseAddressToBothPlanes) {
    struct Case {
        uint32_t width, height;
        uint32_t lumaStride, chromaStride;
        size_t chromaRows;
    };
    // For 5x3 the stride is 16 and the 3 rows need 2 chroma rows, so chroma starts at 16 + 16 * 3
    // = 64 and the data ends at 64 + 16 * 2 = 96.
    const Case cases[] = {
        {1920, 1080, 1920, 1920, 540},
        {1280, 720, 1280, 1280, 360},
        {5, 3, 16, 16, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const auto buffer = PixelBuffer::createBiPlanar(c.width, c.height);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->pixelFormat(), 875704422u);
        const auto header = readPlanarHeader(buffer->baseAddress());
        EXPECT_EQ(header.lumaOffset, 16);
        EXPECT_EQ(header.lumaBytesPerRow, c.lumaStride);
        EXPECT_EQ(header.chromaOffset, int32_t(16 + c.lumaStride * c.height));
        EXPECT_EQ(header.chromaBytesPerRow, c.chromaStride);
        EXPECT_EQ(buffer->planeHeight(1), c.chromaRows);
        EXPECT_EQ(buffer->dataSize(), 16 + size_t{c.lumaStride} * c.height + c.chromaStride * c.chromaRows);

        // The last luma pixel and last Cr byte, written through the planes, read back
        // through the header, and the very last one ends the allocation.
        uint8_t* luma = buffer->planeAddress(0);
        uint8_t* chroma = buffer->planeAddress(1);
        luma[(c.height - 1) * buffer->planeBytesPerRow(0) + c.width - 1] = 200;
        // An odd width rounds up to whole Cb/Cr pairs: 5 pixels take 3 pairs, 6 bytes, so the last
        // Cr is byte 5 of its row.
        const size_t lastCr = (c.chromaRows - 1) * buffer->planeBytesPerRow(1) + (c.width + 1) / 2 * 2 - 1;
        chroma[lastCr] = 77;
        const uint8_t* base = buffer->baseAddress();
        EXPECT_EQ(base[header.lumaOffset + (c.height - 1) * header.lumaBytesPerRow + c.width - 1], 200);
        EXPECT_EQ(base[header.chromaOffset + lastCr], 77);
        EXPECT_LE(header.chromaOffset + c.chromaRows * header.chromaBytesPerRow, buffer->dataSize());
    }
    EXPECT_EQ(PixelBuffer::createBiPlanar(0, 10), nullptr);
    EXPECT_EQ(PixelBuffer::createBiPlanar(10, 0), nullptr);
    // The luma plane alone would take 10^10 bytes, more than the header's 32-bit chroma offset can
    // express.
    EXPECT_EQ(PixelBuffer::createBiPlanar(100000, 100000), nullptr);
}

TEST(PixelBuffer, LocksNestAndAnUnmatchedUnlockIsRefused) {
    const auto buffer = PixelBuffer::createBiPlanar(4, 4);
    buffer->lockBaseAddress();
    buffer->lockBaseAddress();
    EXPECT_EQ(buffer->lockCount(), 2);
    EXPECT_TRUE(buffer->unlockBaseAddress());
    EXPECT_TRUE(buffer->unlockBaseAddress());
    // A refused unlock must not push the count below zero.
    EXPECT_FALSE(buffer->unlockBaseAddress());
    EXPECT_EQ(buffer->lockCount(), 0);
    EXPECT_EQ(buffer->planeAddress(2), nullptr);
}

} // namespace
