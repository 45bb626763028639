#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcQuietZoneOptions.h"

#include <cstddef>

// Whether the white run `quietRun` is a wide enough quiet zone; `outerRun` is the
// run beyond it, away from the code (quietRun - 1 before a start pattern,
// quietRun + 1 after an end pattern). `full` tells that the run alone, or the
// scanline border where accepted, makes the quiet zone.
bool checkQuietZone(const BcQuietZoneOptions& options, const BcBinarizedWaveform& waveform, std::size_t requiredWidth,
                    int quietRun, int outerRun, bool& full);
