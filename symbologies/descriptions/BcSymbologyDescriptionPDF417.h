#pragma once

#include "symbologies/descriptions/Bc2dSymbologyDescription.h"

// PDF417 rows: start pattern, codewords, stop pattern.
class BcSymbologyDescriptionPDF417 : public Bc2dSymbologyDescription {
public:
    BcSymbologyDescriptionPDF417();
};
