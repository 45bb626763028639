#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

// Interleaved 2 of 5: width-coded, wide elements 2.5 narrow.
class BcSymbologyDescriptionITF : public BcISymbologyDescription {
public:
    BcSymbologyDescriptionITF();
};
