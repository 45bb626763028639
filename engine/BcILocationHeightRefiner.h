#pragma once

#include <cstdint>

class BcBarcodeLocation;

// Fits the top and bottom sides of a 1D code's location to its bars in one frame.
class BcILocationHeightRefiner {
public:
    virtual ~BcILocationHeightRefiner() = default;
    // symbology is the decoded code's BcSymbology bit, 0 when nothing was decoded.
    virtual void refine(BcBarcodeLocation& location, uint32_t symbology, bool readerFlag) = 0;
};
