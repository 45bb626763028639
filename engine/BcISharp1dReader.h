#pragma once

#include "engine/BcIReader1d.h"

// The reader of in-focus 1D codes as the pipeline manager drives it. The stacked and
// GS1 DataBar readers run inside its run.
class BcISharp1dReader : public BcIReader1d {
public:
    // Written by the pipeline manager from the engine properties.
    struct Options {
        bool glareCompensationEnabled = true;
        bool secondOptionEnabled = false;
        bool symbolCountCheckEnabled = true;
        bool refinedLocationsEnabled = true;
    };

    using BcIReader1d::BcIReader1d;

    Options& options() { return options_; }
    const Options& options() const { return options_; }

protected:
    Options options_;
};
