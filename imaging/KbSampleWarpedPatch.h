#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbHomography.h"

#include <cstdint>

// Where kbSampleWarpedPatch writes, and what a sample outside the source means.
struct KbWarpWindow {
    bool strict = false;  // an outside sample fails the call instead of giving 0
    uint64_t x = 0;       // top-left corner of the window in the destination
    uint64_t y = 0;
};

// Fills the width x height window of the destination, row by row, with the
// source bits that the homography maps the destination pixel centres
// (c + 0.5, r + 0.5) onto, truncated to whole pixels; a point outside the
// source gives a clear bit. False, with the bits written so far kept, for a
// point that is not finite or, in a strict window, outside the source; false,
// with nothing written, for a window that does not fit the destination.
bool kbSampleWarpedPatch(const KbWarpWindow& window, const KbBitMatrix& source, int width, int height,
                         const KbHomography& homography, KbBitMatrix& destination);
