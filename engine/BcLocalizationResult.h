#pragma once

#include "engine/BcIResult.h"

#include <memory>
#include <utility>

// A place where a localizer (or a configured scan area) says a code may lie.
class BcLocalizationResult : public BcIResult {
public:
    explicit BcLocalizationResult(std::shared_ptr<BcBarcodeLocation> location)
        : BcIResult(kKindLocalization, std::move(location), nullptr) {}

    // Set where the frame's 2D scan area is read over the same pixels: the 2D reader then
    // leaves this place, which would only be read twice.
    bool readIn2dScanArea() const { return readIn2dScanArea_; }
    void setReadIn2dScanArea(bool read) { readIn2dScanArea_ = read; }

private:
    bool readIn2dScanArea_ = false;
};
