#pragma once

#include "symbologies/descriptions/BcSymbologyDescriptionEANUPCCommon.h"

// The two- and five-digit add-ons. The 4-module start guard counts as start, the
// 2-module separator (a space and a bar) as stop.
class BcSymbologyDescriptionEANAddOn : public BcSymbologyDescriptionEANUPCCommon {
public:
    BcSymbologyDescriptionEANAddOn();
};
