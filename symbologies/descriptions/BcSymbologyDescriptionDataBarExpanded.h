#pragma once

#include "symbologies/descriptions/BcSymbologyDescriptionDataBarCommon.h"

// GS1 DataBar Expanded: one to eleven data pairs.
class BcSymbologyDescriptionDataBarExpanded : public BcSymbologyDescriptionDataBarCommon {
public:
    BcSymbologyDescriptionDataBarExpanded();
};
