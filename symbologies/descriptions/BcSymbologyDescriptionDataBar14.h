#pragma once

#include "symbologies/descriptions/BcSymbologyDescriptionDataBarCommon.h"

// GS1 DataBar Omnidirectional (14): two data characters.
class BcSymbologyDescriptionDataBar14 : public BcSymbologyDescriptionDataBarCommon {
public:
    BcSymbologyDescriptionDataBar14();
};
