/* A still image as the platform hands it over: a bitmap of gray, RGB or RGBA pixels and
 * the orientation in which it is meant to be shown. The bitmap is drawn as it is stored;
 * the orientation only tells the scanner in which direction codes in it run. */
#ifndef KORVANE_PLATFORM_KV_PLATFORM_IMAGE_H
#define KORVANE_PLATFORM_KV_PLATFORM_IMAGE_H

#include "korvane/kv_common.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t KvPlatformPixelFormat;
enum {
    KV_PLATFORM_PIXEL_FORMAT_GRAY_8 = 1,
    KV_PLATFORM_PIXEL_FORMAT_RGB_8 = 3,
    /* Straight (not premultiplied) alpha; transparent pixels show white. */
    KV_PLATFORM_PIXEL_FORMAT_RGBA_8 = 4
};

/* Up, down, left, right, then the same four mirrored. */
typedef int32_t KvPlatformImageOrientation;
enum {
    KV_PLATFORM_IMAGE_ORIENTATION_UP = 0,
    KV_PLATFORM_IMAGE_ORIENTATION_DOWN = 1,
    KV_PLATFORM_IMAGE_ORIENTATION_LEFT = 2,
    KV_PLATFORM_IMAGE_ORIENTATION_RIGHT = 3,
    KV_PLATFORM_IMAGE_ORIENTATION_UP_MIRRORED = 4,
    KV_PLATFORM_IMAGE_ORIENTATION_DOWN_MIRRORED = 5,
    KV_PLATFORM_IMAGE_ORIENTATION_LEFT_MIRRORED = 6,
    KV_PLATFORM_IMAGE_ORIENTATION_RIGHT_MIRRORED = 7
};

/* Rows top to bottom, bytes_per_row apart (0: tightly packed). */
struct KvPlatformImage {
    const uint8_t* pixels;
    uint32_t width;
    uint32_t height;
    uint32_t bytes_per_row;
    KvPlatformPixelFormat format;
    KvPlatformImageOrientation orientation;
};

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_PLATFORM_KV_PLATFORM_IMAGE_H */
