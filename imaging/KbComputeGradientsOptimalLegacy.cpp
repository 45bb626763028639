/*
 * Computes both derivative components in float and only then converts them to the signed 8-bit
 * outputs. Each component smooths along one axis and differentiates along the other, so exchanging
 * the two kernels turns the vertical component into the horizontal one.
 */
#include "imaging/KbComputeGradientsOptimalLegacy.h"

#include "base/KbConvertImage.h"
#include "base/KbImageGray32F.h"
#include "base/KbMatrix.h"
#include "imaging/KbFilterImage.h"

#include <array>

namespace {

// These taps sum to 1 and the derivative's to 0, so a constant area keeps its level when smoothed
// and then differentiates to 0.
constexpr std::array<float, 3> kPrefilter = {0.229879f, 0.540242f, 0.229879f};
constexpr std::array<float, 3> kDerivative = {-0.425287f, 0.0f, 0.425287f};

// Correlates input with `along` across the columns of each row, then with
// `across` down each column. The kernels are copies because matrix views take
// writable buffers.
bool separable(const KbIImage& input, std::array<float, 3> along, std::array<float, 3> across,
               KbImageGray32F& out) {
    const KbMatrix<float> rowKernel(along.data(), 1, 3, 3);
    const KbMatrix<float> columnKernel(across.data(), 3, 1, 1);
    // The intermediate is float so that fractions and negative values survive until the second
    // pass.
    KbImageGray32F rowPass(input.width(), input.height());
    return KbFilterImage(&input, &rowPass, &rowKernel, KbBorderMode::Clamp).run() &&
           KbFilterImage(&rowPass, &out, &columnKernel, KbBorderMode::Clamp).run();
}

}  // namespace

bool KbComputeGradientsOptimalLegacy::run() {
    if (!hasValidInput() || !outputsAreSignedOfInputSize())
        return false;
    KbImageGray32F vertical(input_->width(), input_->height());
    KbImageGray32F horizontal(input_->width(), input_->height());
    if (!separable(*input_, kPrefilter, kDerivative, vertical) ||
        !separable(*input_, kDerivative, kPrefilter, horizontal))
        return false;
    return KbConvertImage(&vertical, gradientY_).run() && KbConvertImage(&horizontal, gradientX_).run();
}
