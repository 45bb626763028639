#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

// Values the GS1 DataBar descriptions share. Their minimum width stays 0.
class BcSymbologyDescriptionDataBarCommon : public BcISymbologyDescription {
public:
    BcSymbologyDescriptionDataBarCommon();
};
