#pragma once

#include "base/KbVector.h"
#include "base/Waveform.h"

// The first difference of a profile, offset so that a flat profile gives 127:
// out[i - 1] = (in[i] + 255 - in[i - 1]) / 2. Fewer than two samples give an
// empty output.
void computeWaveformDerivative(const KbVector<unsigned char>& in, Waveform<unsigned char>& out);
