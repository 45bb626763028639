/*
 * Declares the MSI Plessey description, whose constructor fills in inherited fields.
 */
#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

// MSI Plessey.
class BcSymbologyDescriptionMSIPlessey : public BcISymbologyDescription {
public:
    BcSymbologyDescriptionMSIPlessey();
};
