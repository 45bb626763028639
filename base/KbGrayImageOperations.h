#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbIImage.h"
#include "base/KbIMatrix.h"
#include "base/KbImagePlanes.h"
#include "base/KbImageRGB8U.h"

#include <memory>

// Per-pixel operations on 8-bit gray images (one byte per pixel at
// data[x + y * stride]), used to bring out low-contrast symbols before
// binarisation. Each loops over its first argument's size and writes the
// output with the output's own stride; sizes are not checked. Results are
// rounded half away from zero and stored as bytes. The output may be one of
// the inputs. t is a gray level 0..255.

// (a + b) / 2
void kbAverageImages(const KbIImage& a, const KbIImage& b, KbIImage& out);
void kbMaxImages(const KbIImage& a, const KbIImage& b, KbIImage& out);
// How far below t, 0 at t and 255 at black.
void kbRampBelow(const KbIImage& a, int t, KbIImage& out);
// How far above t, 0 at t and 255 at white.
void kbRampAbove(const KbIImage& a, int t, KbIImage& out);
// (a - t)² scaled so that the farthest level from t gives 255.
void kbSquaredDeviation(const KbIImage& a, int t, KbIImage& out);
// |a - t| scaled so that the farthest level from t gives 255.
void kbAbsoluteDeviation(const KbIImage& a, int t, KbIImage& out);

// Largest and smallest pixel; 0 and 255 for an empty image.
void kbMinMaxGray(const KbIImage& image, int& maximum, int& minimum);
// a - b stretched onto 0..255; zeroLevel is the output of a zero difference.
void kbNormalizedDifference(const KbIImage& a, const KbIImage& b, KbIImage& out, int& zeroLevel);
// Square-root stretch: the minimum maps to 0, the maximum to 255, mid-tones lifted.
void kbStretchContrast(const KbIImage& a, KbIImage& out);
// The matrix (height x width of out) stretched onto 0..255; zeroLevel is the
// output of a zero entry. All entries equal clear out and give zeroLevel 0.
void kbNormalizeFloatMap(const KbIMatrix<float>& matrix, KbIImage& out, int& zeroLevel);
// (v - t) / (s + epsilon), 0 where the divisor is 0, through kbNormalizeFloatMap.
void kbDivideByLocalScale(const KbIImage& v, int t, const KbIImage& s, KbIImage& out, int& zeroLevel,
                          float epsilon);

// A 3-channel image of the matrix: set bits white, clear bits black.
std::shared_ptr<KbImageRGB8U> kbBitMatrixToImage(const KbBitMatrix& bits);
// A new negative of the source: 8-bit gray for the gray model, RGB for the
// RGB model and RGBA (alpha kept) otherwise. Always true.
bool kbInvertImage(KbColorModel colorModel, const KbIImage& source, std::shared_ptr<KbIImage>& out);
