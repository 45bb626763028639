#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

// Code 39: width-coded with wide elements 2.5 narrow; characters are separated by
// a gap whose width the printer may choose within bounds.
class BcSymbologyDescriptionCode39 : public BcISymbologyDescription {
public:
    static constexpr float kMinimumGap = 0.9f;
    static constexpr float kMaximumGap = 6.5f;

    BcSymbologyDescriptionCode39();
};
