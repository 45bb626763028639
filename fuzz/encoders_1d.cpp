// The 1D barcode encoders with random text, options, margins, heights, unit sizes
// and blur; what they draw is read back by the scanner, with the symbologies the input
// enables.
#include "support/FuzzChoiceMutator.h"
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "symbologies/encoders/BcRenderBarcodeImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr size_t kMaxText = 48;
// Drawings up to kMaxDrawnPixels are made, but only those whose scanned rows hold up to
// this are scanned: a right margin of 332,801 pixels drew 8 megapixels, which took the
// scanner 12 s and reached nothing a smaller frame does not.
constexpr uint64_t kMaxScannedPixels = 1u << 20;

// The sizes an input gives the encoder, as it takes them.
struct Layout {
    int32_t left, right, top, bottom, height, unit;
};

// A valid bottom margin of 332,814 units drew a hundred megapixels, 6 s in memory faulted
// in twice (image and copy), and reached nothing a smaller drawing does not. Larger
// drawings are left out, but only those the encoder might draw: negative sizes and those
// that surely make a row or image beyond its limits still go to it, so that its refusals
// stay reached.
constexpr double kMaxDrawnPixels = 1u << 22;
// The code between the quiet zones takes no more modules than this, guards, shifts and
// check characters included.
constexpr double kMaxModulesPerByte = 24;
constexpr double kMaxGuardModules = 100;

bool mayDrawTooMuch(const Layout& layout, size_t textBytes) {
    if (std::min({layout.left, layout.right, layout.top, layout.bottom, layout.height, layout.unit}) < 0)
        return false;
    const double unit = layout.unit;
    const double quietZones = (double(layout.left) + double(layout.right)) * unit;
    const double rows = (double(layout.top) + double(layout.height) + double(layout.bottom)) * unit;
    const double widest = quietZones + (kMaxGuardModules + kMaxModulesPerByte * double(textBytes)) * unit;
    const bool surelyRefused = quietZones > double(BcISymbologyEncoder::kMaximumWaveformLength) ||
                               quietZones * rows > double(kMaximumBarcodeImageBytes);
    return widest * rows > kMaxDrawnPixels && !surelyRefused;
}

// A drawing's rows are all alike, margins and bars, so every k-th of them is the same code
// drawn k times lower, as other inputs draw it. The scanner's time grows with the rows:
// drawings of 128 to 256 rows took twice to four times those of 32 to 64 and made up
// a quarter of the corpus's time.
constexpr uint32_t kMaxScannedRows = 64;

// Scans the drawing, or every k-th of its rows where it has more than kMaxScannedRows.
void scanDrawing(FuzzScanner& scanner, const KvEncodedImage& image) {
    const uint32_t width = kv_image_description_get_width(image.description);
    const uint32_t height = kv_image_description_get_height(image.description);
    const uint32_t every = std::max(1u, (height + kMaxScannedRows - 1) / kMaxScannedRows);
    const uint32_t rows = (height + every - 1) / every;
    if (uint64_t(width) * rows > kMaxScannedPixels)
        return;
    KvOpaqueImageDescription* thinned = kv_image_description_new();
    kv_image_description_set_layout(thinned, KV_IMAGE_LAYOUT_GRAY_8U);
    kv_image_description_set_width(thinned, width);
    kv_image_description_set_height(thinned, rows);
    kv_image_description_set_first_plane_row_bytes(thinned, width * every);
    kv_image_description_set_memory_size(thinned, kv_image_description_get_memory_size(image.description));
    scanner.process(thinned, image.data);
    kv_image_description_release(thinned);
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
    Layout layout{};
    layout.left = anySize(24);
    layout.right = anySize(24);
    layout.top = anySize(12);
    layout.bottom = anySize(12);
    layout.height = anySize(40);
    layout.unit = anySize(5);
    kv_barcode_encoder_set_margin(encoder, layout.left, layout.right, layout.top, layout.bottom);
    kv_barcode_encoder_set_height(encoder, layout.height);
    kv_barcode_encoder_set_unit_size(encoder, layout.unit);
    kv_barcode_encoder_set_blur_kernel_index_1d(encoder, int32_t(input.byte() % 8) - 1);
    // Longer texts draw wider codes that take the scanner longer and reach nothing new.
    const std::string text = input.text(kMaxText);
    if (mayDrawTooMuch(layout, text.size())) {
        kv_barcode_encoder_release(encoder);
        return 0;
    }
    const KvEncodedImage image = kv_barcode_encoder_create_image(encoder, text.c_str());
    if (image.data != nullptr)
        scanDrawing(scanner, image);
    kv_free(image.data);
    if (image.description != nullptr)
        kv_image_description_release(image.description);
    kv_barcode_encoder_release(encoder);
    return 0;
}
