/*
 * Renders a text through a configured encoder into a newly allocated gray image. The layout and
 * the text are checked first, the image size follows from the encoder's predicted row length, and
 * only then is memory allocated and the drawing run. The encoder keeps the text it was given.
 */
#include "symbologies/encoders/BcRenderBarcodeImage.h"

#include "base/KbImageGray8U.h"
#include "symbologies/encoders/BcBarcodeImageEncoder.h"
#include "symbologies/encoders/BcBlurKernels.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <new>

namespace {

bool isValidLayout(const BcBarcodeImageLayout& layout) {
    return layout.topMargin >= 0 && layout.bottomMargin >= 0 && layout.barHeight >= 1 &&
           layout.blurKernelIndex < static_cast<int32_t>(kStandardBlurKernels1D.size());
}

std::unique_ptr<KbImageGray8U> render(BcISymbologyEncoder& encoder, std::string_view text,
                                      const BcBarcodeImageLayout& layout) {
    if (!isValidLayout(layout))
        return nullptr;
    encoder.setText(text);
    if (!encoder.hasValidInput())
        return nullptr;
    // The row and the unit are bounded by the encoder's limit and the margins by
    // int32, so none of the products below can wrap around.
    const auto width = static_cast<uint64_t>(encoder.expectedLength());
    const uint64_t unit = encoder.moduleWidth();
    const uint64_t units = uint64_t(layout.topMargin) + uint64_t(layout.barHeight) + uint64_t(layout.bottomMargin);
    const uint64_t height = units * unit;
    // Dividing the limit avoids a product that could overflow, and the zero test keeps the
    // division defined. A row of 1024 pixels allows heights up to 2^28 / 1024 = 262144. Passing
    // also means that the height and the top margin in pixels fit the casts below.
    if (width == 0 || height > kMaximumBarcodeImageBytes / width)
        return nullptr;
    auto image = std::make_unique<KbImageGray8U>(static_cast<int>(width), static_cast<int>(height));
    BcBarcodeImageEncoder drawing(encoder, 0, static_cast<int32_t>(uint64_t(layout.topMargin) * unit),
                                  uint64_t(layout.barHeight) * unit, *image);
    drawing.setKernel(standardBlurKernel1D(layout.blurKernelIndex));
    // The parameter check has to follow the run, because it judges the row that was drawn.
    if (!drawing.run() || !encoder.hasValidParameters())
        return nullptr;
    return image;
}

} // namespace

std::unique_ptr<KbImageGray8U> renderBarcodeImage(BcISymbologyEncoder& encoder, std::string_view text,
                                                  const BcBarcodeImageLayout& layout) {
    try {
        return render(encoder, text, layout);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
