#pragma once

#include "base/KbIImage.h"

// Writes the intensities of the source, rows turned into columns, into a plain
// gray destination (kbIsPlainGray) of the source's height x width. False, with
// nothing written, when the destination does not fit.
bool kbTransposeGray(const KbIImage& source, KbIImage& destination);
