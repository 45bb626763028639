#pragma once

#include "base/KbIImage.h"

#include <memory>

// Source minus its box-approximated Gaussian blur, stretched onto 0..255.
// `out` becomes a new gray image of the source's size; zeroLevel is the output
// of a zero difference.
void kbHighPassByBoxBlur(const KbIImage& source, int kernelSize, int passes, std::shared_ptr<KbIImage>& out,
                         int& zeroLevel);

// The high-pass image divided by a blurred local deviation, so that faint and
// strong markings come out with similar contrast (etched and dotted symbols).
void kbNormalizeLocalContrast(const KbIImage& source, int kernelSize, int scaleKernelSize, int passes,
                              std::shared_ptr<KbIImage>& out, int& zeroLevel, float epsilon);
