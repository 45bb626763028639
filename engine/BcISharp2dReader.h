#pragma once

#include "base/KbQuadrilateral.h"
#include "engine/BcIReaderSafe.h"

#include <cstdint>
#include <vector>

// The reader of 2D codes as the pipeline manager drives it; it runs on the pipeline's
// worker thread.
class BcISharp2dReader : public BcIReaderSafe {
public:
    using BcIReaderSafe::BcIReaderSafe;

    // run, where codes with these outlines were read earlier in the frame. No other symbol
    // lies under a code read, so a reader may leave those places out; this one reads as run.
    virtual std::optional<Results> runBeside(const KbIImage& image, const BcBarcodeLocation& location,
                                             const std::vector<KbQuadrilateral<int>>& /*codesRead*/) {
        return run(image, location);
    }

    // The runs between these two calls read one frame's image, so a reader may keep what it
    // found at one location for another in between.
    virtual void beginFrame() {}
    virtual void endFrame() {}

    // Modes as the pipeline manager maps them from the engine properties.
    virtual void setDataMatrixMode(int32_t mode) = 0;
    virtual void setDataMatrixLocalizationMode(int32_t mode) = 0;
    virtual void setDirectPartMarkingMode(int32_t mode) = 0;
};
