#pragma once

#include "base/KbQuadrilateral.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class BcBarcodeLocation;
class BcReaderResult;

// The codes the sharp 1D reader read at a frame's entries, handed from the 1D task, which
// settles the entries in order, to the 2D task, which leaves an entry lying over such a code.
// What the 2D task sees at an entry depends only on what was read, never on how far the 1D
// task has come: it waits until the 1D task settled that entry or closed. The 1D task closes
// before it waits for the 2D task, so neither waits for the other at once.
class BcSharp1dReadings {
public:
    using Reading = std::vector<std::shared_ptr<BcReaderResult>>;

    // 1D task: the sharp step of the entry at index is done; reading holds the codes it
    // recognized there, empty where it read none or took an earlier reading.
    void settle(size_t index, Reading reading);
    // 1D task: nothing more settles; the 2D task goes by what had. The 1D task's own readings
    // still go on.
    void close();
    // 1D task: the first reading holding a code with an outline of its own that the location
    // lies over; empty if none. A code without an outline of its own stands for the whole
    // place it was read at, which may be a scan area holding other codes.
    Reading readingUnder(const BcBarcodeLocation& location) const;
    // 2D task: whether the location of the entry at index lies over a code read at that
    // entry or before; waits until the entry is settled or the 1D task closed.
    bool liesOverCodeReadBy(size_t index, const BcBarcodeLocation& location);
    // 2D task: the outlines of the codes with an outline of their own read at the entry at
    // index or before; waits as liesOverCodeReadBy does.
    std::vector<KbQuadrilateral<int>> outlinesReadBy(size_t index);

private:
    // The first reading of an entry before entriesBefore holding a code the location lies over.
    const Reading* findUnder(const BcBarcodeLocation& location, size_t entriesBefore) const;

    mutable std::mutex mutex_;
    std::condition_variable settled_;
    std::vector<std::pair<size_t, Reading>> readings_;
    size_t settledCount_ = 0;
    bool closed_ = false;
};
