#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcQuietZoneOptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// widestAcceptedQuietZone: the run cannot be a quiet zone at all.
constexpr int32_t kNoQuietZoneWidth = -1;
// widestAcceptedQuietZone: the scanline border stands in for the quiet zone,
// any width is accepted.
constexpr int32_t kUnboundedQuietZoneWidth = INT32_MAX;

// The widest quiet zone that the white run `quietRun` makes; `outerRun` is the
// run beyond it, away from the code (quietRun - 1 before a start pattern,
// quietRun + 1 after an end pattern). The run alone counts; the scanline border
// where accepted; a wide outer run in its place where accepted; when relaxed,
// the quiet run with the one or two runs beyond it. checkQuietZone accepts
// exactly the required widths up to this one.
inline int32_t widestAcceptedQuietZone(const BcQuietZoneOptions& options, const BcBinarizedWaveform& waveform,
                                       int quietRun, int outerRun) {
    const int n = static_cast<int>(waveform.runCount());
    const auto inside = [n](int run) { return run >= 0 && run < n; };
    const auto width = [&waveform](int run) { return int32_t{waveform.run(static_cast<std::size_t>(run))}; };
    if (!inside(quietRun))
        return kNoQuietZoneWidth;
    if (!options.ignoreColours) {
        if (!waveform.isWhite(static_cast<std::size_t>(quietRun)))
            return kNoQuietZoneWidth;
        if (inside(outerRun) && waveform.isWhite(static_cast<std::size_t>(outerRun)))
            return kNoQuietZoneWidth;
    }
    const int32_t quiet = width(quietRun);
    if (!inside(outerRun))
        return options.acceptAtBorder ? kUnboundedQuietZoneWidth : quiet;
    int32_t widest = quiet;
    if (options.acceptWideOuterRun)
        widest = std::max(widest, width(outerRun));
    if (options.relaxed) {
        const int further = outerRun + (outerRun - quietRun);
        widest = std::max(widest, quiet + width(outerRun) + (inside(further) ? width(further) : 0));
    }
    return widest;
}

// Whether the white run `quietRun` is a wide enough quiet zone (see
// widestAcceptedQuietZone). `full` tells that the run alone, or the scanline
// border where accepted, makes the quiet zone.
inline bool checkQuietZone(const BcQuietZoneOptions& options, const BcBinarizedWaveform& waveform,
                           std::size_t requiredWidth, int quietRun, int outerRun, bool& full) {
    const int32_t widest = widestAcceptedQuietZone(options, waveform, quietRun, outerRun);
    const bool accepted =
        widest == kUnboundedQuietZoneWidth || (widest >= 0 && static_cast<std::size_t>(widest) >= requiredWidth);
    full = accepted &&
           (widest == kUnboundedQuietZoneWidth || waveform.run(static_cast<std::size_t>(quietRun)) >= requiredWidth);
    return accepted;
}
