#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

enum class KbImageComponent : int32_t {
    Y = 0,
    Cb = 1,  // U
    Cr = 2,  // V
    Alpha = 3,
    Red = 4,
    Green = 5,
    Blue = 6,
};

// One colour component of an image. Width and height are the full image's,
// also for subsampled chroma: the shifts map a pixel to its sample.
struct KbImagePlane {
    KbImagePlane(KbImageComponent component, int width, int height, int rowBytes, int pixelStride,
                 int xShift, int yShift, unsigned char* data)
        : component(component), width(width), height(height),
          rowBytes(rowBytes != 0 ? rowBytes : packedRowBytes(width, pixelStride, xShift)),
          pixelStride(pixelStride), xShift(xShift), yShift(yShift), data(data) {}

    // The row length of tightly packed samples; a length beyond int saturates
    // instead of overflowing (descriptions from files and callers can ask for one).
    static int packedRowBytes(int width, int pixelStride, int xShift) {
        const int64_t bytes = (int64_t{width} * pixelStride) >> xShift;
        return static_cast<int>(std::clamp<int64_t>(bytes, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
    }

    unsigned char* sample(int x, int y) const {
        return data + static_cast<ptrdiff_t>(y >> yShift) * rowBytes +
               static_cast<ptrdiff_t>(x >> xShift) * pixelStride;
    }

    KbImageComponent component;
    int width;
    int height;
    int rowBytes;
    int pixelStride;
    int xShift;
    int yShift;
    unsigned char* data;
};
