/*
 * Declares the Code 93 description, whose constructor fills in inherited fields.
 */
#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

// Code 93.
class BcSymbologyDescriptionCode93 : public BcISymbologyDescription {
public:
    BcSymbologyDescriptionCode93();
};
