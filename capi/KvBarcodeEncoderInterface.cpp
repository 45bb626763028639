/*
 * Wraps a symbology encoder and its drawing layout in one handle, lets the setters adjust either,
 * and renders a text to gray pixels. Margins are split: left and right go to the symbology encoder
 * as quiet zones, top and bottom to the layout. Both are read when the image is rendered, so
 * settings have to be made before that call. The pixels and their description then belong to the
 * caller.
 */
#include "korvane/kv_barcode_encoder.h"

#include "base/KbImageGray8U.h"
#include "base/KbRequireArgument.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "capi/KvInternalEncoder.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr KvEncodedImage kNoImage{nullptr, nullptr};

// The pixels in memory the caller frees with kv_free, and their description.
KvEncodedImage handOver(const KbImageGray8U& image) {
    const auto size = static_cast<size_t>(image.byteSize());
    auto* pixels = static_cast<uint8_t*>(std::malloc(size));
    // The description is made only once the pixels exist, so one null check covers both failures,
    // and free accepts null pixels.
    KvOpaqueImageDescription* description = pixels != nullptr ? kv_image_description_new() : nullptr;
    if (description == nullptr) {
        std::free(pixels);
        return kNoImage;
    }
    std::memcpy(pixels, image.data(), size);
    kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
    kv_image_description_set_memory_size(description, static_cast<uint32_t>(size));
    kv_image_description_set_width(description, static_cast<uint32_t>(image.width()));
    kv_image_description_set_height(description, static_cast<uint32_t>(image.height()));
    return {pixels, description};
}

// Unit counts that wrap to huge numbers are refused by the encoder.
uint64_t signExtended(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

} // namespace

extern "C" {

KvOpaqueBarcodeEncoder* kv_barcode_encoder_new_with_symbology(KvSymbology symbology, int32_t option) {
    // The result type is spelled out because a bare nullptr would deduce std::nullptr_t, which
    // cannot carry a handle.
    return kvNoThrow<KvOpaqueBarcodeEncoder*>(nullptr, [&]() -> KvOpaqueBarcodeEncoder* {
        std::unique_ptr<BcISymbologyEncoder> encoder =
            createSymbologyEncoder(convertPublicToInternalSymbology(symbology), option);
        if (!encoder)
            return nullptr;
        // The temporary KbCountedRef lives to the end of the statement, so kvHandOut takes the
        // caller's reference while the object is still held.
        return kvHandOut<KvOpaqueBarcodeEncoder>(
            KbCountedRef<KvInternalEncoder>(new KvInternalEncoder(std::move(encoder))));
    });
}

void kv_barcode_encoder_release(KvOpaqueBarcodeEncoder* encoder) { kvRelease(encoder); }

void kv_barcode_encoder_set_margin(KvOpaqueBarcodeEncoder* encoder, int32_t left, int32_t right, int32_t top,
                                   int32_t bottom) {
    const KvHeld held(encoder, __func__, "encoder");
    // A margin of -1 arrives as 2^64 - 1, while top and bottom below are stored as given.
    held->symbologyEncoder().setLeftQuietZone(signExtended(left));
    held->symbologyEncoder().setRightQuietZone(signExtended(right));
    held->layout().topMargin = top;
    held->layout().bottomMargin = bottom;
}

void kv_barcode_encoder_set_height(KvOpaqueBarcodeEncoder* encoder, int32_t height) {
    // The temporary KvHeld lasts until the end of the statement, so the assignment happens on a
    // held object.
    KvHeld(encoder, __func__, "encoder")->layout().barHeight = height;
}

void kv_barcode_encoder_set_unit_size(KvOpaqueBarcodeEncoder* encoder, int32_t unit_size) {
    KvHeld(encoder, __func__, "encoder")->symbologyEncoder().setModuleWidth(signExtended(unit_size));
}

void kv_barcode_encoder_set_blur_kernel_index_1d(KvOpaqueBarcodeEncoder* encoder, int32_t index) {
    KvHeld(encoder, __func__, "encoder")->layout().blurKernelIndex = index;
}

KvEncodedImage kv_barcode_encoder_create_image(KvOpaqueBarcodeEncoder* encoder, const char* data) {
    const KvHeld held(encoder, __func__, "encoder");
    if (data == nullptr)
        return kNoImage;
    return kvNoThrow(kNoImage, [&] {
        const std::unique_ptr<KbImageGray8U> image =
            renderBarcodeImage(held->symbologyEncoder(), data, held->layout());
        return image ? handOver(*image) : kNoImage;
    });
}

} // extern "C"
