#pragma once

#include <cstdint>

// How often the pipeline localizes and how often it reads the configured scan area:
// on every n-th frame, counting from the first after a rebuild; 0 means never.
struct BcSearchPeriods {
    int32_t localizationPeriod = 0;
    int32_t injectionPeriod = 0;

    friend bool operator==(const BcSearchPeriods&, const BcSearchPeriods&) = default;
};
