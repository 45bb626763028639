#pragma once

#include <cstdint>

// A start or end pattern found on a binarized scanline.
struct BcPatternCandidate {
    // Run index of the pattern's first element, and of the run after it.
    uint16_t firstRun = 0;
    uint16_t endRun = 0;
    float moduleWidth = 0;
    // Ink spread of the match in module widths.
    float relativeInkSpread = 0;
    // The quiet-zone run alone was wide enough.
    bool fullQuietZone = false;
};
