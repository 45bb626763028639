#pragma once

#include "symbologies/descriptions/BcSymbologyDescriptionEANUPCCommon.h"

// EAN-8: eight digits, all of them symbol characters.
class BcSymbologyDescriptionEAN8 : public BcSymbologyDescriptionEANUPCCommon {
public:
    BcSymbologyDescriptionEAN8();
};
