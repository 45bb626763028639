#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcQuietZoneOptions.h"

#include <cstddef>

// Whether the white run `quietRun` is a wide enough quiet zone; `outerRun` is the
// run beyond it, away from the code (quietRun - 1 before a start pattern,
// quietRun + 1 after an end pattern). `full` tells that the run alone, or the
// scanline border where accepted, makes the quiet zone. Inline: the 1D readers ask
// it for every other run of every scanline.
inline bool checkQuietZone(const BcQuietZoneOptions& options, const BcBinarizedWaveform& waveform,
                           std::size_t requiredWidth, int quietRun, int outerRun, bool& full) {
    full = false;
    const int n = static_cast<int>(waveform.runCount());
    const auto inside = [n](int run) { return run >= 0 && run < n; };
    const auto width = [&waveform](int run) { return std::size_t{waveform.run(static_cast<std::size_t>(run))}; };
    if (!inside(quietRun))
        return false;
    if (!options.ignoreColours) {
        if (!waveform.isWhite(static_cast<std::size_t>(quietRun)))
            return false;
        if (inside(outerRun) && waveform.isWhite(static_cast<std::size_t>(outerRun)))
            return false;
    }
    const std::size_t quiet = width(quietRun);
    if (quiet >= requiredWidth) {
        full = true;
        return true;
    }
    if (!inside(outerRun)) {
        full = options.acceptAtBorder;
        return options.acceptAtBorder;
    }
    if (options.acceptWideOuterRun && width(outerRun) >= requiredWidth)
        return true;
    if (!options.relaxed)
        return false;
    if (quiet + width(outerRun) >= requiredWidth)
        return true;
    const int further = outerRun + (outerRun - quietRun);
    if (!inside(further))
        return false;
    return quiet + width(outerRun) + width(further) >= requiredWidth;
}
