#pragma once

#include "engine/BcIResult.h"

#include <memory>
#include <utility>

// A place where a localizer (or a configured scan area) says a code may lie.
class BcLocalizationResult : public BcIResult {
public:
    explicit BcLocalizationResult(std::shared_ptr<BcBarcodeLocation> location)
        : BcIResult(kKindLocalization, std::move(location), nullptr) {}
};
