/*
 * Encodes a text as a barcode and copies the picture, centred, into the brightness plane of a 640
 * by 480 two-plane buffer that the caller then shares.
 */
#pragma once

#include "korvane/kv_barcode_encoder.h"
#include "korvane/kv_image.h"
#include "korvane/kv_symbology.h"
#include "platform/PixelBuffer.h"

#include <algorithm>
#include <cstring>
#include <memory>

// A camera frame with a Code 128 drawn by the kit's own encoder on white.
inline std::shared_ptr<korvane::platform::PixelBuffer> frameWithCode128(const char* text) {
    KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(KV_SYMBOLOGY_CODE128, 1);
    kv_barcode_encoder_set_unit_size(encoder, 3);
    kv_barcode_encoder_set_height(encoder, 30);
    const KvEncodedImage image = kv_barcode_encoder_create_image(encoder, text);
    kv_barcode_encoder_release(encoder);
    const uint32_t width = kv_image_description_get_width(image.description);
    const uint32_t height = kv_image_description_get_height(image.description);

    auto buffer = korvane::platform::PixelBuffer::createBiPlanar(640, 480);
    uint8_t* luma = buffer->planeAddress(0);
    const size_t lumaStride = buffer->planeBytesPerRow(0);
    // The fill covers the whole stride, padding included.
    std::memset(luma, 255, lumaStride * buffer->planeHeight(0));
    std::memset(buffer->planeAddress(1), 128, buffer->planeBytesPerRow(1) * buffer->planeHeight(1));
    // Clamping first keeps the unsigned subtraction from wrapping: a width of 300 gives 170, a
    // width of 700 gives 0.
    const uint32_t left = (640 - std::min(width, 640u)) / 2;
    const uint32_t top = (480 - std::min(height, 480u)) / 2;
    // Source rows lie width bytes apart without padding; a picture that is too large loses its
    // right and bottom edges.
    for (uint32_t y = 0; y < std::min(height, 480u); ++y)
        std::memcpy(luma + (top + y) * lumaStride + left, image.data + y * width, std::min(width, 640u));
    // The encoder is already gone, but the pixels were still needed by the copy above.
    kv_free(image.data);
    kv_image_description_release(image.description);
    return buffer;
}
