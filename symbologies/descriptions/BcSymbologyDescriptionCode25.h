#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

// Code 25 (industrial 2 of 5): width-coded, wide bars 2.5 narrow.
class BcSymbologyDescriptionCode25 : public BcISymbologyDescription {
public:
    BcSymbologyDescriptionCode25();
};
