#pragma once

#include "symbologies/descriptions/BcSymbologyDescriptionDataBarCommon.h"

// GS1 DataBar Limited: one wide symbol character.
class BcSymbologyDescriptionDataBarLimited : public BcSymbologyDescriptionDataBarCommon {
public:
    BcSymbologyDescriptionDataBarLimited();
};
