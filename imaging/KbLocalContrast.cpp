/*
 * Evens out contrast by subtracting a blurred copy and then dividing by a blurred measure of local
 * deviation. The second function builds on the first.
 */
#include "imaging/KbLocalContrast.h"

#include "base/KbGrayImageOperations.h"
#include "base/KbImageGray8U.h"
#include "imaging/KbGaussianBlurByBoxes.h"

void kbHighPassByBoxBlur(const KbIImage& source, int kernelSize, int passes, std::shared_ptr<KbIImage>& out,
                         int& zeroLevel) {
    // The former image of out is released here, so source must not depend on out to stay alive.
    out = std::make_shared<KbImageGray8U>(source.width(), source.height());
    kbGaussianBlurByBoxes(source, kernelSize, *out, passes);
    kbNormalizedDifference(source, *out, *out, zeroLevel);
}

void kbNormalizeLocalContrast(const KbIImage& source, int kernelSize, int scaleKernelSize, int passes,
                              std::shared_ptr<KbIImage>& out, int& zeroLevel, float epsilon) {
    int highPassZero = 0;
    kbHighPassByBoxBlur(source, kernelSize, passes, out, highPassZero);
    KbImageGray8U scale(source.width(), source.height());
    // Deviations are measured from highPassZero, since the stretch moves the level that stands for
    // no difference.
    kbSquaredDeviation(*out, highPassZero, scale);
    kbGaussianBlurByBoxes(scale, scaleKernelSize, scale, passes);
    kbStretchContrast(scale, scale);
    kbDivideByLocalScale(*out, highPassZero, scale, *out, zeroLevel, epsilon);
}
