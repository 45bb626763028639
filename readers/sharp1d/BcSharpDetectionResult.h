#pragma once

#include "readers/sharp1d/BcDataBarPair.h"

#include <cstdint>
#include <vector>

// What a sharp symbology detector read on one binarized scanline.
struct BcSharpDetectionResult {
    // Symbol values in scanning order.
    std::vector<int32_t> values;
    // GS1 DataBar pair values and pairs.
    std::vector<int64_t> pairValues;
    std::vector<BcDataBarPair> pairs;
    // 0 from the detector; the reader sets it to tell colour-inverted readings apart.
    uint8_t readerFlag = 0;
    // Run index of the start pattern's first element, -1 when nothing was found.
    int32_t startRun = -1;
    // Run index of the first run after the end pattern, -1 when nothing was found.
    int32_t endRun = -1;
    // Values read; after a failed read, how far the read got.
    int32_t symbolsRead = 0;

    bool found() const { return !values.empty() || !pairs.empty(); }

    // Orders by reader flag, then by values (a proper prefix first); the other
    // fields take no part, so equal keys are the same reading.
    friend bool operator<(const BcSharpDetectionResult& a, const BcSharpDetectionResult& b) {
        if (a.readerFlag != b.readerFlag)
            return a.readerFlag < b.readerFlag;
        return a.values < b.values;
    }
};
