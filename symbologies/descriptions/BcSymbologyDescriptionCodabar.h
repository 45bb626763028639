#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

// Codabar: width-coded with wide elements 2.5 narrow; characters are separated by a gap.
class BcSymbologyDescriptionCodabar : public BcISymbologyDescription {
public:
    BcSymbologyDescriptionCodabar();
};
