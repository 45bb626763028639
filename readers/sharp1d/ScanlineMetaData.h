#pragma once

#include "base/KbVector2.h"

#include <cstdint>

// What a 1D reader records about one scanline while it decodes; readers that
// need more derive their own record from it.
struct ScanlineMetaData {
    ScanlineMetaData() = default;
    ScanlineMetaData(const KbVector2<int>& start, const KbVector2<int>& end) : start(start), end(end) {}
    virtual ~ScanlineMetaData() = default;

    KbVector2<int> start{-1, -1};
    KbVector2<int> end{-1, -1};
    bool marked = false;
    bool decoded = false;
    // Both the start and the end of the code were found on the line.
    bool startEndFound = false;
    // Sample indexes of the decoded code's start and end, -1 when none.
    int32_t startSample = -1;
    int32_t endSample = -1;
    // The line had been reversed when it was decoded.
    bool reversed = false;
};
