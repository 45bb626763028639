#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcQuietZoneOptions.h"

#include <cstdint>
#include <vector>

// Tables of one binarized scanline that every symbology's start and end search
// reads at every other run: worked out once on first use, they are shared by
// the symbologies. Kept for the waveform of the first call; every later call
// must pass the same one.
class BcScanlineSearchTables {
public:
    enum class Side {
        // Before a start pattern: the run beyond the quiet zone is the one before
        // it.
        before,
        // After an end pattern: the run beyond is the one after it.
        after,
    };

    // Per run r: widestAcceptedQuietZone with r as quiet run, for one side and
    // set of options.
    const std::vector<int32_t>& quietZoneWidths(const BcBinarizedWaveform& waveform, const BcQuietZoneOptions& options,
                                                Side side);
    // Per run r, and one past the last run: the sum of the runs before r, without
    // wrapping.
    const std::vector<uint32_t>& runStarts(const BcBinarizedWaveform& waveform);
    // The tables of the same runs in reverse order: each quiet-zone table worked out so
    // far, mirrored onto the other side, which is what it holds there.
    BcScanlineSearchTables reversed() const;

private:
    struct QuietZoneTable {
        BcQuietZoneOptions options;
        Side side;
        std::vector<int32_t> widths;
    };
    // One per side and set of options in use: a handful.
    std::vector<QuietZoneTable> quietZoneTables_;
    std::vector<uint32_t> runStarts_;
};
