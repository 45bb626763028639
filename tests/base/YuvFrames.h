#pragma once

#include "base/KbImageDescription.h"
#include "base/KbImagePlane.h"

#include <array>
#include <vector>

// A 4 x 4 test picture in every YUV arrangement, optionally with padded rows,
// and its colours by the full-range BT.601 (JFIF) formula.
namespace yuvframes {

constexpr int kSize = 4;

constexpr unsigned char kLuma[kSize][kSize] = {
    {0, 16, 128, 255}, {35, 81, 200, 235}, {255, 90, 60, 128}, {10, 180, 240, 1}};
// Cb and Cr of each 2 x 2 block, indexed [block row][block column].
constexpr unsigned char kCb[2][2] = {{128, 90}, {255, 16}};
constexpr unsigned char kCr[2][2] = {{128, 240}, {0, 200}};

// Computed once, outside the code under test, by
//   R = Y + 1.402 (Cr - 128), G = Y - 0.344136 (Cb - 128) - 0.714136 (Cr - 128),
//   B = Y + 1.772 (Cb - 128), rounded half away from zero and clamped to 0..255
// (a few lines of Python over the arrays above).
constexpr std::array<unsigned char, 3> kRgb[kSize][kSize] = {
    {{0, 0, 0}, {16, 16, 16}, {255, 61, 61}, {255, 188, 188}},
    {{35, 35, 35}, {81, 81, 81}, {255, 133, 133}, {255, 168, 168}},
    {{76, 255, 255}, {0, 138, 255}, {161, 47, 0}, {229, 115, 0}},
    {{0, 58, 235}, {1, 228, 255}, {255, 227, 42}, {102, 0, 0}},
};

struct Frame {
    std::vector<unsigned char> bytes;
    KbImageDescription description;
};

// Layouts 1, 6, 7, 8, 9 and 10. Padding adds bytes after every row and
// before the first plane (the three-plane layout has no padded form).
inline Frame makeFrame(KbImageType layout, int padding) {
    Frame frame;
    KbImageDescription& d = frame.description;
    d.layout = layout;
    d.width = d.height = kSize;
    std::vector<unsigned char>& bytes = frame.bytes;
    switch (layout) {
    case KbImageType::Gray8U:
    case KbImageType::YCbCr420BiPlanar:
    case KbImageType::YCrCb420BiPlanar: {
        const int rowBytes = kSize + padding;
        const int lumaOffset = padding;
        const int chromaOffset = lumaOffset + rowBytes * kSize + padding;
        bytes.assign(chromaOffset + rowBytes * 2, 0xEE);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                bytes[lumaOffset + y * rowBytes + x] = kLuma[y][x];
        if (layout != KbImageType::Gray8U) {
            const bool cbFirst = layout == KbImageType::YCbCr420BiPlanar;
            for (int by = 0; by < 2; ++by)
                for (int bx = 0; bx < 2; ++bx) {
                    unsigned char* pair = &bytes[chromaOffset + by * rowBytes + 2 * bx];
                    pair[0] = cbFirst ? kCb[by][bx] : kCr[by][bx];
                    pair[1] = cbFirst ? kCr[by][bx] : kCb[by][bx];
                }
            d.secondPlaneOffset = chromaOffset;
            d.secondPlaneRowBytes = padding != 0 ? rowBytes : 0;
        }
        d.firstPlaneOffset = lumaOffset;
        d.firstPlaneRowBytes = padding != 0 ? rowBytes : 0;
        break;
    }
    case KbImageType::Yuv420Planar:
        for (const auto& row : kLuma)
            bytes.insert(bytes.end(), std::begin(row), std::end(row));
        for (const auto& row : kCb)
            bytes.insert(bytes.end(), std::begin(row), std::end(row));
        for (const auto& row : kCr)
            bytes.insert(bytes.end(), std::begin(row), std::end(row));
        break;
    case KbImageType::Yuyv422:
    case KbImageType::Uyvy422: {
        const int rowBytes = 2 * kSize + padding;
        bytes.assign(rowBytes * kSize, 0xEE);
        const bool yFirst = layout == KbImageType::Yuyv422;
        for (int y = 0; y < kSize; ++y)
            for (int bx = 0; bx < 2; ++bx) {
                unsigned char* group = &bytes[y * rowBytes + 4 * bx];
                const unsigned char y0 = kLuma[y][2 * bx], y1 = kLuma[y][2 * bx + 1];
                const unsigned char u = kCb[y / 2][bx], v = kCr[y / 2][bx];
                const unsigned char packed[2][4] = {{y0, u, y1, v}, {u, y0, v, y1}};
                std::copy(packed[yFirst ? 0 : 1], packed[yFirst ? 0 : 1] + 4, group);
            }
        d.secondPlaneRowBytes = padding != 0 ? rowBytes : 0;
        break;
    }
    default:
        break;
    }
    d.memorySize = bytes.size();
    return frame;
}

// Three planes in separate buffers, listed Cr, Y, Cb (not in component order).
struct PlaneList {
    std::vector<unsigned char> luma, cb, cr;
    std::vector<KbImagePlane> planes;
};

inline PlaneList makePlaneList(int padding) {
    PlaneList list;
    const int lumaRow = kSize + padding;
    const int chromaRow = 2 + padding;
    list.luma.assign(lumaRow * kSize, 0xEE);
    list.cb.assign(chromaRow * 2, 0xEE);
    list.cr.assign(chromaRow * 2, 0xEE);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            list.luma[y * lumaRow + x] = kLuma[y][x];
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 2; ++bx) {
            list.cb[by * chromaRow + bx] = kCb[by][bx];
            list.cr[by * chromaRow + bx] = kCr[by][bx];
        }
    list.planes = {
        KbImagePlane(KbImageComponent::Cr, kSize, kSize, chromaRow, 1, 1, 1, list.cr.data()),
        KbImagePlane(KbImageComponent::Y, kSize, kSize, lumaRow, 1, 0, 0, list.luma.data()),
        KbImagePlane(KbImageComponent::Cb, kSize, kSize, chromaRow, 1, 1, 1, list.cb.data()),
    };
    return list;
}

}  // namespace yuvframes
