#pragma once

#include "engine/BcResultList.h"

// One step of the chain that edits a frame's results after they were collected.
class BcIRecognitionResultFilter {
public:
    virtual ~BcIRecognitionResultFilter() = default;
    // Assigns the whole output, starting from a copy of the input; false ends the chain.
    virtual bool filter(const BcResultList& input, BcResultList& output) = 0;
};
