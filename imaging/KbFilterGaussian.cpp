/*
 * Blurs an image with two one-dimensional passes instead of one two-dimensional kernel, so 5 x 5
 * taps cost 10 products per sample rather than 25. The constructor builds both kernels once;
 * setImages must then bind the images and size the float intermediate before run can succeed. For
 * each channel, run correlates the rows into the intermediate and the columns from there into the
 * output, so the channels share that one buffer in turn.
 */
#include "imaging/KbFilterGaussian.h"

#include "base/KbNumeric.h"
#include "imaging/KbChannelView.h"
#include "imaging/KbCorrelate.h"

#include <cmath>

namespace {

// Samples the Gaussian at whole offsets from tap taps / 2, so 5 taps lie at -2 to 2, then divides
// by the sum to keep the brightness of flat areas. It runs in the constructor, before
// hasValidParameters can reject a tap count or sigma.
KbVector<float> gaussianKernel(uint32_t taps, float sigma) {
    KbVector<float> kernel(taps);
    float sum = 0.0f;
    for (uint32_t i = 0; i < taps; ++i) {
        // Widening to a signed 64-bit value lets the offsets left of the centre go negative;
        // unsigned arithmetic would wrap.
        kernel[i] = kbGaussian(static_cast<float>(int64_t{i} - taps / 2), 0.0f, sigma);
        sum += kernel[i];
    }
    const float scale = 1.0f / sum;
    for (float& tap : kernel)
        tap *= scale;
    return kernel;
}

}  // namespace

KbFilterGaussian::KbFilterGaussian(uint32_t kernelWidth, uint32_t kernelHeight, KbBorderMode borderMode,
                                   float sigmaX, float sigmaY)
    : kernelWidth_(kernelWidth), kernelHeight_(kernelHeight), sigmaX_(sigmaX), sigmaY_(sigmaY),
      borderMode_(borderMode), horizontalKernel_(gaussianKernel(kernelWidth, sigmaX)),
      verticalKernel_(gaussianKernel(kernelHeight, sigmaY)) {}

void KbFilterGaussian::setImages(const KbIImage* input, KbIImage* output) {
    input_ = input;
    output_ = output;
    // Unbinding with a null input keeps the intermediate, ready for the next image of the same
    // size.
    if (input == nullptr)
        return;
    const auto rows = static_cast<size_t>(input->height());
    const auto cols = static_cast<size_t>(input->width());
    if (intermediate_.rows() != rows || intermediate_.cols() != cols)
        intermediate_ = KbMatrix<float>(rows, cols);
}

bool KbFilterGaussian::hasValidInput() const {
    // The null tests must come first, as the later terms read through both pointers. The
    // comparison with the intermediate catches an input whose size changed after it was bound,
    // which would otherwise be indexed outside the buffer.
    return input_ != nullptr && output_ != nullptr && input_->data() != nullptr &&
           output_->data() != nullptr && input_->type() == output_->type() &&
           input_->width() == output_->width() && input_->height() == output_->height() &&
           intermediate_.rows() == static_cast<size_t>(input_->height()) &&
           intermediate_.cols() == static_cast<size_t>(input_->width());
}

bool KbFilterGaussian::hasValidParameters() const {
    const auto usable = [](uint32_t taps, float sigma) { return taps > 0 && std::isfinite(sigma) && sigma > 0; };
    return usable(kernelWidth_, sigmaX_) && usable(kernelHeight_, sigmaY_);
}

bool KbFilterGaussian::run() {
    if (!hasValidInput() || !hasValidParameters())
        return false;
    // Switching on the input's type is enough, since the check above has established that the
    // output has the same one.
    switch (input_->type()) {
    case KbImageType::Gray8U:
    case KbImageType::RGB8U:
    case KbImageType::RGBA8U:
        return filterChannels<unsigned char>();
    case KbImageType::Gray32F:
    case KbImageType::RGB32F:
        return filterChannels<float>();
    default:
        return false;
    }
}

template <typename T>
bool KbFilterGaussian::filterChannels() {
    const KbMatrix<float> rowKernel(horizontalKernel_.data(), 1, kernelWidth_, kernelWidth_);
    const KbMatrix<float> columnKernel(verticalKernel_.data(), kernelHeight_, 1, 1);
    const int width = input_->width();
    const int height = input_->height();
    for (int channel = 0; channel < input_->channels(); ++channel) {
        const KbChannelView<const T> in(*input_, channel);
        const KbChannelView<T> out(*output_, channel);
        // The horizontal pass finishes the whole channel before the vertical pass writes any
        // output, which is what permits filtering in place. If the first pass fails, the second
        // does not start. Sums stay floats in between, so conversion to the sample type happens
        // once.
        const bool done =
            kbCorrelate(
                width, height, rowKernel, borderMode_, [&](int x, int y) { return float(in(x, y)); },
                [&](int x, int y, float sum) { intermediate_(size_t(y), size_t(x)) = sum; }) &&
            kbCorrelate(
                width, height, columnKernel, borderMode_,
                [&](int x, int y) { return intermediate_(size_t(y), size_t(x)); },
                [&](int x, int y, float sum) { out(x, y) = KbChannelView<T>::fromSum(sum); });
        if (!done)
            return false;
    }
    return true;
}
