#pragma once

#include <list>
#include <memory>

class BcBarcodeLocation;
struct BcSharp1dScanlineRecord;

// Moves the start and end sides of a location where nothing was read onto the
// quiet zones that its binarized scanlines show. Keeps no state.
class BcScanlineLocationRefiner {
public:
    // A refined copy of the location, or nothing when the scanlines have too few
    // runs, run across the location's reading direction, or ask to move the sides
    // by more than 30 % of its length. Synthetic scanlines are left out.
    std::shared_ptr<BcBarcodeLocation> refine(const std::list<BcSharp1dScanlineRecord>& records,
                                              const BcBarcodeLocation& location) const;
};
