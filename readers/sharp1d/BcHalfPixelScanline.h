#pragma once

#include "imaging/BcScanline.h"

// The scanline sampled at half its step: every sample kept, with the mean of each
// two neighbours between them. Where a code has under two pixels per module, every
// other edge falls inside a pixel, and rounded to whole samples a narrow element
// comes out as wide as a wide one; at half steps the edge pixel's gray places it.
BcScanline halfPixelScanline(const BcScanline& scanline);
