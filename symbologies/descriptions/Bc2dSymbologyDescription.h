#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <cstdint>

// Stacked symbologies, whose rows may carry row address patterns.
class Bc2dSymbologyDescription : public BcISymbologyDescription {
public:
    int32_t rowAddressElements() const { return rowAddressElements_; }

protected:
    int32_t rowAddressElements_ = 0;
};
