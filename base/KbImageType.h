#pragma once

#include <cstdint>

// One numbering for the image kinds and for the memory layouts of camera
// frames, so that an image built from a layout carries the layout as its type.
enum class KbImageType : int32_t {
    None = 0,
    Gray8U = 1,
    Gray32F = 2,
    RGB8U = 3,
    RGB32F = 4,
    RGBA8U = 5,
    YCbCr420BiPlanar = 6,  // Y plane, then interleaved Cb Cr
    YCrCb420BiPlanar = 7,  // Y plane, then interleaved Cr Cb
    Yuv420Planar = 8,      // Y, U, V planes one after the other
    Yuyv422 = 9,           // packed Y0 U Y1 V
    Uyvy422 = 10,          // packed U Y0 V Y1
    ARGB8U = 11,
    Gray8S = 12,
    PlaneList = 13,  // planes given one by one
};

// Kinds whose samples are not interleaved pixel by pixel in one buffer.
constexpr bool kbIsMultiPlaneType(KbImageType type) {
    return (type >= KbImageType::YCbCr420BiPlanar && type <= KbImageType::Uyvy422) ||
           type == KbImageType::PlaneList;
}
