#pragma once

#include "korvane/kv_image.h"

#include <cstdint>
#include <vector>

class KbIImage;

// A picture as a camera hands a frame to the scanning interface: one block of bytes
// and where its planes lie.
struct KvCameraFrame {
    KvImageLayout layout = KV_IMAGE_LAYOUT_UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowBytes = 0;
    // Where the second plane begins (two-plane layouts).
    uint32_t chromaOffset = 0;
    std::vector<uint8_t> bytes;
};

// Luminance only, tightly packed rows.
KvCameraFrame kvGrayFrame(const KbIImage& image);

// Full-range bi-planar YUV 4:2:0 (NV12): luminance rows padded to 64 bytes as camera
// buffers are, then one Cb Cr pair per 2 x 2 pixels with the same row length.
KvCameraFrame kvNv12Frame(const KbIImage& image);
