#pragma once

#include "base/Waveform.h"

#include <cstdint>

// Whether a decoded code [start, end) of a profile has light margins on both sides: over a
// few modules beyond each end (past the blurred tail of the outer bars) the profile stays
// close to the code's light level. A periodic texture or a run of bars inside a longer code
// can match a code's windows, but its waves or bars go on beside it.
bool hasQuietZones(const Waveform<unsigned char>& profile, int32_t start, int32_t end, float moduleSamples);

// Dark runs of a profile within [start, end), each one falling below halfway from the
// stretch's light level to its dark one and rising above it again (or ending the stretch).
int32_t darkRuns(const Waveform<unsigned char>& profile, int32_t start, int32_t end);
