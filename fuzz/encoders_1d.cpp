// The 1D barcode encoders with random text, options, margins, heights, unit sizes
// and blur; what they draw is read back by the scanner, with the symbologies the input
// enables.
#include "support/FuzzChoiceMutator.h"
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr size_t kMaxText = 48;
// Larger frames are drawn, so that the encoders' size checks meet any margin, but not
// scanned: a right margin of 332,801 pixels drew 8 megapixels, which took the scanner
// 12 s and reached nothing a smaller frame does not.
constexpr uint64_t kMaxScannedPixels = 1u << 20;

bool isSmallEnoughToScan(const KvOpaqueImageDescription* description) {
    return uint64_t(kv_image_description_get_width(description)) * kv_image_description_get_height(description) <=
           kMaxScannedPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    FuzzScanner& scanner = FuzzScanner::chosenBy(input, FuzzScanner::Frames::fullHeightBars);
    const KvSymbology symbology = KvSymbology(1u << (input.byte() % 27));
    const int32_t option = int32_t(input.byte()) - 2;
    KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(symbology, option);
    if (encoder == nullptr)
        return 0;
    // Mostly small sizes, now and then a negative or a large one.
    const auto anySize = [&input](int32_t usual) {
        const uint8_t choice = input.byte();
        return choice < 240 ? int32_t(choice % usual) : int32_t(input.u32());
    };
    const int32_t left = anySize(24), right = anySize(24), top = anySize(12), bottom = anySize(12);
    kv_barcode_encoder_set_margin(encoder, left, right, top, bottom);
    kv_barcode_encoder_set_height(encoder, anySize(40));
    kv_barcode_encoder_set_unit_size(encoder, anySize(5));
    kv_barcode_encoder_set_blur_kernel_index_1d(encoder, int32_t(input.byte() % 8) - 1);
    // Longer texts draw wider codes that take the scanner longer and reach nothing new.
    const std::string text = input.text(kMaxText);
    const KvEncodedImage image = kv_barcode_encoder_create_image(encoder, text.c_str());
    if (image.data != nullptr && isSmallEnoughToScan(image.description))
        scanner.process(image.description, image.data);
    kv_free(image.data);
    if (image.description != nullptr)
        kv_image_description_release(image.description);
    kv_barcode_encoder_release(encoder);
    return 0;
}
