#pragma once

#include "readers/sharp1d/BcSharpSymbologyDetectorEAN13UPCA.h"

// EAN-8: the EAN-13 reading with four digits per half and looser tolerances.
class BcSharpSymbologyDetectorEAN8 : public BcSharpSymbologyDetectorEAN13UPCA {
public:
    BcSharpSymbologyDetectorEAN8();
};
