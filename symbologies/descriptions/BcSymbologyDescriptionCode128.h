/*
 * Declares the Code 128 description, whose constructor fills in inherited fields.
 */
#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

// Code 128.
class BcSymbologyDescriptionCode128 : public BcISymbologyDescription {
public:
    BcSymbologyDescriptionCode128();
};
