#pragma once

#include "engine/BcIReaderSafe.h"

#include <cstdint>

// The reader of 2D codes as the pipeline manager drives it; it runs on the pipeline's
// worker thread.
class BcISharp2dReader : public BcIReaderSafe {
public:
    using BcIReaderSafe::BcIReaderSafe;

    // Modes as the pipeline manager maps them from the engine properties.
    virtual void setDataMatrixMode(int32_t mode) = 0;
    virtual void setDataMatrixLocalizationMode(int32_t mode) = 0;
    virtual void setDirectPartMarkingMode(int32_t mode) = 0;
};
