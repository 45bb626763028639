#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "base/KbMatrix.h"
#include "base/KbVector.h"
#include "imaging/KbBorderMode.h"

#include <cstdint>

// A separable Gaussian filter: a horizontal pass into a float intermediate,
// then a vertical pass into the output. Gray, RGB and RGBA images of 8-bit or
// float samples; every channel is filtered, and 8-bit results are truncated
// toward zero. Input and output may be the same image. One object serves a
// sequence of equally sized images without allocating.
class KbFilterGaussian : public KbIAlgorithm {
public:
    // Kernels of kernelWidth and kernelHeight taps, centred on tap (n - 1) / 2,
    // each normalised to sum 1.
    KbFilterGaussian(uint32_t kernelWidth, uint32_t kernelHeight, KbBorderMode borderMode, float sigmaX,
                     float sigmaY);

    // Binds the borrowed images.
    void setImages(const KbIImage* input, KbIImage* output);

    // Both set, both holding pixels, of one kind and of the size the input had
    // when it was set.
    bool hasValidInput() const override;
    // Kernels of at least one tap with a positive, finite sigma.
    bool hasValidParameters() const override;
    // False, with nothing written, when either check fails, for a kind other
    // than 8-bit or float gray, RGB or RGBA, or a border mode outside the three.
    bool run() override;

    const KbVector<float>& horizontalKernel() const { return horizontalKernel_; }
    const KbVector<float>& verticalKernel() const { return verticalKernel_; }

private:
    template <typename T>
    bool filterChannels();

    const KbIImage* input_ = nullptr;
    KbIImage* output_ = nullptr;
    uint32_t kernelWidth_;
    uint32_t kernelHeight_;
    float sigmaX_;
    float sigmaY_;
    KbBorderMode borderMode_;
    KbVector<float> horizontalKernel_;
    KbVector<float> verticalKernel_;
    KbMatrix<float> intermediate_;
};
