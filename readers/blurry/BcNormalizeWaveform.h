#pragma once

#include "base/KbVector.h"

#include <cstddef>

// Brings a window of a profile to the scale of the pattern tables: zero mean and unit sample
// deviation mapped to 127 and 47 levels per deviation, clamped to bytes. A flat window
// becomes 127 throughout.
void normalizeWaveformWindow(const unsigned char* samples, std::size_t count, KbVector<unsigned char>& out);
