/* Image descriptions, loaded images and the sharpness test.
 *
 * A description says how the bytes of a frame are laid out: width, height, total
 * size, a layout and, for layouts with separate planes, where each plane begins and
 * how long its rows are. Nothing checks the description against the bytes: the
 * caller describes a buffer that holds every byte the layout reaches. */
#ifndef KORVANE_KV_IMAGE_H
#define KORVANE_KV_IMAGE_H

#include "korvane/kv_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Row bytes of 0 in a description mean the layout's default. */
typedef uint32_t KvImageLayout;
enum {
    KV_IMAGE_LAYOUT_UNKNOWN = 0x0,
    /* One byte per pixel at the first plane offset; rows: first plane row bytes or width. */
    KV_IMAGE_LAYOUT_GRAY_8U = 0x1,
    /* R, G, B from the start of the buffer, rows of 3 x width bytes. */
    KV_IMAGE_LAYOUT_RGB_8U = 0x2,
    /* R, G, B, A from the start of the buffer, rows of 4 x width bytes. */
    KV_IMAGE_LAYOUT_RGBA_8U = 0x4,
    /* Luma at the first plane offset (rows: first plane row bytes or width); U V pairs,
     * one per 2 x 2 pixels, at the second plane offset but not before width x height
     * (rows: second plane row bytes or width). */
    KV_IMAGE_LAYOUT_YPCBCR_420_BIPLANAR = 0x8,
    /* As the one above with V before U. */
    KV_IMAGE_LAYOUT_YPCRCB_420_BIPLANAR = 0x10,
    /* Packed Y0 U Y1 V from the start of the buffer, rows of 2 x width bytes. */
    KV_IMAGE_LAYOUT_YUYV_422 = 0x20,
    /* Packed U Y0 V Y1. */
    KV_IMAGE_LAYOUT_UYVY_422 = 0x40,
    /* Planes Y, U, V one after the other, rows of width, width / 2 and width / 2 bytes;
     * offsets and row bytes of the description are not used. */
    KV_IMAGE_LAYOUT_YUV_420_PLANAR = 0x80,
    /* A, R, G, B from the start of the buffer, rows of 4 x width bytes. */
    KV_IMAGE_LAYOUT_ARGB_8U = 0x100
};

/* A new description, every field 0, with one reference. */
KvOpaqueImageDescription* kv_image_description_new(void);
void kv_image_description_retain(KvOpaqueImageDescription* description);
void kv_image_description_release(KvOpaqueImageDescription* description);

void kv_image_description_set_width(KvOpaqueImageDescription* description, uint32_t width);
uint32_t kv_image_description_get_width(const KvOpaqueImageDescription* description);
void kv_image_description_set_height(KvOpaqueImageDescription* description, uint32_t height);
uint32_t kv_image_description_get_height(const KvOpaqueImageDescription* description);
void kv_image_description_set_memory_size(KvOpaqueImageDescription* description, uint32_t memory_size);
uint32_t kv_image_description_get_memory_size(const KvOpaqueImageDescription* description);
void kv_image_description_set_first_plane_offset(KvOpaqueImageDescription* description, uint32_t offset);
uint32_t kv_image_description_get_first_plane_offset(const KvOpaqueImageDescription* description);
void kv_image_description_set_first_plane_row_bytes(KvOpaqueImageDescription* description, uint32_t row_bytes);
uint32_t kv_image_description_get_first_plane_row_bytes(const KvOpaqueImageDescription* description);
void kv_image_description_set_second_plane_offset(KvOpaqueImageDescription* description, uint32_t offset);
uint32_t kv_image_description_get_second_plane_offset(const KvOpaqueImageDescription* description);
void kv_image_description_set_second_plane_row_bytes(KvOpaqueImageDescription* description,
                                                     uint32_t row_bytes);
uint32_t kv_image_description_get_second_plane_row_bytes(const KvOpaqueImageDescription* description);

/* A value that is not one of the layouts above is stored as KV_IMAGE_LAYOUT_UNKNOWN,
 * whose frames are refused. */
void kv_image_description_set_layout(KvOpaqueImageDescription* description, KvImageLayout layout);
KvImageLayout kv_image_description_get_layout(const KvOpaqueImageDescription* description);

/* Loads an image file and its description file. Returns 2 and stores a new image with
 * one reference in *out; returns 0 and leaves *out untouched when the file cannot be
 * read or understood. */
int32_t kv_image_load(const char* file_name, KvOpaqueImage** out);

void kv_image_retain(KvOpaqueImage* image);
void kv_image_release(KvOpaqueImage* image);

/* The image's description, borrowed. */
KvOpaqueImageDescription* kv_image_get_description(const KvOpaqueImage* image);

/* The start of the image's buffer, to which the description's plane offsets apply. */
const uint8_t* kv_image_get_data(const KvOpaqueImage* image);

/* True when the relative area of the described frame is sharp enough to read 1D codes:
 * when the 95th percentile of its gradient magnitude reaches gradient_threshold or that
 * of its Laplacian response reaches laplacian_threshold. False for an area that leaves
 * the frame and for an unsupported layout (ARGB included, with a line on the standard
 * error stream). */
bool kv_is_sharp(const KvOpaqueImageDescription* descr, const uint8_t* data, int32_t gradient_threshold,
                 int32_t laplacian_threshold, KvRectangleF area);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_IMAGE_H */
