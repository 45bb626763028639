/*
 * Applies a caller's kernel to an image along one of two routes. A float gray output fed by an
 * 8-bit or bi-planar input is computed from gray intensities in a single pass; otherwise both
 * images share a type and each channel is correlated separately. Both routes read the input while
 * they write the output, and hasValidInput decides which pairs may reach them.
 */
#include "imaging/KbFilterImage.h"

#include "imaging/KbChannelView.h"
#include "imaging/KbCorrelate.h"
#include "base/KbGrayPixels.h"

namespace {

// RGBA is not among these types, so an RGBA input can only go into an RGBA output.
bool readsIntensities(KbImageType type) {
    return type == KbImageType::Gray8U || type == KbImageType::RGB8U ||
           type == KbImageType::YCbCr420BiPlanar || type == KbImageType::YCrCb420BiPlanar;
}

bool holdsPixels(const KbIImage& image) { return image.data() != nullptr; }

// Every channel of an interleaved image with samples of type T into the same
// channel of an image of its kind.
template <typename T>
bool filterChannels(const KbIImage& input, KbIImage& output, const KbIMatrix<float>& kernel,
                    KbBorderMode mode) {
    for (int channel = 0; channel < input.channels(); ++channel) {
        const KbChannelView<const T> in(input, channel);
        const KbChannelView<T> out(output, channel);
        const bool done = kbCorrelate(
            input.width(), input.height(), kernel, mode, [&](int x, int y) { return float(in(x, y)); },
            [&](int x, int y, float sum) { out(x, y) = KbChannelView<T>::fromSum(sum); });
        if (!done)
            return false;
    }
    return true;
}

}  // namespace

bool KbFilterImage::hasValidInput() const {
    if (input_ == nullptr || output_ == nullptr || !holdsPixels(*input_) || !holdsPixels(*output_))
        return false;
    if (input_->width() != output_->width() || input_->height() != output_->height())
        return false;
    // No test for one shared image object is needed here, because the accepted input types all
    // differ from the output's float gray.
    if (readsIntensities(input_->type()) && output_->type() == KbImageType::Gray32F)
        return true;
    // Float gray into float gray also ends here, and so needs two distinct images.
    return input_ != output_ && input_->type() == output_->type();
}

bool KbFilterImage::run() {
    // The kernel is tested here because hasValidInput looks only at the images.
    if (kernel_ == nullptr || !hasValidInput())
        return false;
    const KbImageType inputType = input_->type();
    const KbImageType outputType = output_->type();
    if (outputType == KbImageType::Gray32F && readsIntensities(inputType)) {
        const KbGrayPixels in(*input_);
        const KbChannelView<float> out(*output_, 0);
        // The sums are stored as they come, so a derivative kernel can leave negative values in
        // the float output.
        return kbCorrelate(
            input_->width(), input_->height(), *kernel_, borderMode_,
            [&](int x, int y) { return float(in(x, y)); }, [&](int x, int y, float sum) { out(x, y) = sum; });
    }
    switch (outputType) {
    case KbImageType::Gray8U:
    case KbImageType::RGB8U:
    case KbImageType::RGBA8U:
        return filterChannels<unsigned char>(*input_, *output_, *kernel_, borderMode_);
    case KbImageType::Gray32F:
    case KbImageType::RGB32F:
        return filterChannels<float>(*input_, *output_, *kernel_, borderMode_);
    // Two bi-planar images of one type pass hasValidInput but have no per-channel route, so they
    // are turned down here.
    default:
        return false;
    }
}
