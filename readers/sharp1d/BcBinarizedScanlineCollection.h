#pragma once

#include "engine/BcISharpMultiScanlineSymbologyReader.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"

#include <vector>

class BcScanline;

// The binarized scanlines that the sharp 1D reader hands to the stacked-code
// reader, each with the scanline it came from (owned by the scanline collection
// handed over with it).
struct BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection {
    struct Entry {
        BcBinarizedWaveform runs;
        const BcScanline* scanline = nullptr;
    };

    std::vector<Entry> entries;

    std::size_t size() const { return entries.size(); }
};
