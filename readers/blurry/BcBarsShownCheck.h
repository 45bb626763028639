#pragma once

#include "base/Waveform.h"

#include <cstdint>

// Whether a code decoded between start and end of a profile shows enough of its bars there as
// dark runs. A regular texture offers many windows, and the matcher may fit a whole code with
// modules finer than a sample over a few of its stripes; for a symbology with a weak check or
// none, such a fit decodes to a text often enough to need this test. Blur merges the bars that
// narrow spaces part, so a fifth of the code's bars must show. Symbologies it does not cover pass.
bool showsEnoughBars(uint32_t symbology, const Waveform<unsigned char>& profile, int32_t start, int32_t end,
                     int32_t symbolCount);
