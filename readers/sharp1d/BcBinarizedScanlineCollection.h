#pragma once

#include "engine/BcISharpMultiScanlineSymbologyReader.h"
#include "base/KbVector2.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"

#include <optional>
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
    // The first binarizer's scanlines alone, handed over before the 1D reading tries the
    // others: only readers that read codes from these runs at little cost look at them,
    // and only at them; the whole collection follows where nothing is read.
    bool partial = false;
    // The direction the rows of a stacked code run in over the location, once a reader
    // looked for it (empty inside where the image shows none): each stacked reader that
    // reads along the image's rows needs it, and it takes a pass over the location.
    std::optional<std::optional<KbVector2<float>>> rowDirection;

    std::size_t size() const { return entries.size(); }
};
