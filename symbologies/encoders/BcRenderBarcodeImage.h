#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class BcISymbologyEncoder;
class KbImageGray8U;

// How a barcode image frames the encoder's row. Margins and the bar height are
// counted in units of one module width, like the quiet zones.
struct BcBarcodeImageLayout {
    // Light rows above and below the bars.
    int32_t topMargin = 5;
    int32_t bottomMargin = 5;
    // Rows of bars.
    int32_t barHeight = 10;
    // Standard 1D blur kernel applied along the row (0 to 5); negative: no blur.
    int32_t blurKernelIndex = -1;
};

// Largest image renderBarcodeImage makes.
inline constexpr uint64_t kMaximumBarcodeImageBytes = uint64_t{1} << 28;

// The gray image of `text` encoded by a configured encoder: as wide as the
// encoder's row (quiet zones included), (top margin + bar height + bottom
// margin) x module width rows high, bars 0 and spaces 255, gray between them
// where blurred. Null, with nothing drawn, for a text or encoder setting the
// encoder refuses, negative margins, a bar height below 1, a blur kernel index
// above 5, or an image beyond kMaximumBarcodeImageBytes. Throws nothing.
std::unique_ptr<KbImageGray8U> renderBarcodeImage(BcISymbologyEncoder& encoder, std::string_view text,
                                                  const BcBarcodeImageLayout& layout);
