#pragma once

#include "imaging/KbDescriptorHog.h"

#include <cstdint>

// Builds the next coarser level of a HOG pyramid: each coarse cell covers
// factor x factor fine cells (fewer at the right and bottom ends). Its histogram
// is the magnitude-weighted mean of their histograms and its magnitude entry the
// mean of their magnitude entries, so aggregating a normalised grid gives what
// extraction with the coarser cells would give on an aligned grid.
class KbAggregateHog {
public:
    explicit KbAggregateHog(uint64_t factor) : factor_(factor) {}

    // Makes output the coarser grid, interleaved, with the input's cell length and
    // factor times its cell size. Output may be the input: the coarse cells then
    // fill the front of its buffer, which keeps its size. False, with the output
    // untouched, for a factor of 0 or cells without values.
    bool aggregate(const KbDescriptorHog& input, KbDescriptorHog& output) const;

private:
    uint64_t factor_;
};
