/* Barcode images: 1D codes rendered as 8-bit gray images.
 *
 * An encoder draws one symbology: quiet zones (in modules) left and right of the bars,
 * light margins above and below them and the bar height (in units), all scaled by the
 * unit size (pixels per module), optionally blurred along the rows with one of the
 * standard 1D blur kernels. Bars are 0, spaces and margins 255. */
#ifndef KORVANE_KV_BARCODE_ENCODER_H
#define KORVANE_KV_BARCODE_ENCODER_H

#include "korvane/kv_common.h"
#include "korvane/kv_image.h"
#include "korvane/kv_symbology.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Pixels, rows top to bottom without padding, freed with kv_free, and their gray
 * description with one reference, released with kv_image_description_release. Both are
 * null when nothing was drawn. */
typedef struct KvEncodedImage {
    uint8_t* data;
    KvOpaqueImageDescription* description;
} KvEncodedImage;

/* An encoder with one reference, or null for a symbology without one: EAN-13, UPC-A
 * (given as its 13-digit EAN-13 form), EAN-8, UPC-E, Code 128, Code 39, Code 93 and
 * Interleaved 2 of 5 have one. For Code 128 the option selects code set A (0), B (1) or
 * C (2, and any other value); the other symbologies ignore it. Starts with quiet zones of
 * 10 modules, margins of 5 units, a bar height of 10 units, unit size 1 and no blur. */
KvOpaqueBarcodeEncoder* kv_barcode_encoder_new_with_symbology(KvSymbology symbology, int32_t option);
void kv_barcode_encoder_release(KvOpaqueBarcodeEncoder* encoder);

/* Take effect at the next image. Negative values make the next images fail. */
void kv_barcode_encoder_set_margin(KvOpaqueBarcodeEncoder* encoder, int32_t left, int32_t right, int32_t top,
                                   int32_t bottom);
void kv_barcode_encoder_set_height(KvOpaqueBarcodeEncoder* encoder, int32_t height);
void kv_barcode_encoder_set_unit_size(KvOpaqueBarcodeEncoder* encoder, int32_t unit_size);
/* 0 to 5; negative: no blur. */
void kv_barcode_encoder_set_blur_kernel_index_1d(KvOpaqueBarcodeEncoder* encoder, int32_t index);

/* The image of the text, or {null, null} when nothing can be drawn: a null text, a text
 * the symbology cannot encode (wrong length, characters outside its tables, bytes above
 * 127, a wrong check digit), a unit size the symbology cannot draw (Code 39 and ITF need
 * an even one), a blur index above 5, negative or oversized margins, heights or unit
 * sizes, or too little memory. */
KvEncodedImage kv_barcode_encoder_create_image(KvOpaqueBarcodeEncoder* encoder, const char* data);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_KV_BARCODE_ENCODER_H */
