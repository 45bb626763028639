#pragma once

#include "engine/BcIRecognitionResultFilter.h"

// Keeps a recognized EAN/UPC add-on only when an EAN-13, UPC-A, EAN-8 or UPC-E
// code ends just before it, in line with it and reading the same way; any other
// add-on stays in the results, unrecognized. A lone add-on is easily read from
// stray bars.
class BcEANAddOnFilter : public BcIRecognitionResultFilter {
public:
    // Always true: the chain goes on.
    bool filter(const BcResultList& input, BcResultList& output) override;
};
