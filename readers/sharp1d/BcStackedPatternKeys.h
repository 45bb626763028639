#pragma once

#include "readers/sharp1d/BcPatternMatchingSimilarEdgeDistanceBits.h"

#include <array>
#include <cstdint>
#include <vector>

// The pattern tables of PDF417 and MicroPDF417 as the edge-distance matchers
// look them up: every pattern under the distance key (edgeDistanceKey) of its
// edge-to-edge distances, sorted by key. Built once, on first use.

struct BcPdf417CodewordKeys {
    // Per cluster 0, 3 and 6: the keys of the 929 codewords over their first six
    // distances, ascending, and the codeword of each key.
    std::array<std::vector<int32_t>, 3> keys;
    std::array<std::vector<uint16_t>, 3> values;
};

const BcPdf417CodewordKeys& pdf417CodewordKeys();

using BcEdgeDistanceTable = std::vector<BcPatternMatchingSimilarEdgeDistanceBits::Entry>;

// The 52 side row address patterns of MicroPDF417 followed by the stop bar,
// values 0 to 51.
const BcEdgeDistanceTable& microPdf417EndPatternKeys();
// The 52 centre row address patterns, values 0 to 51.
const BcEdgeDistanceTable& microPdf417CentrePatternKeys();
// The side patterns without the stop bar (values 0 to 51) and the centre
// patterns (values 52 to 103): what may open a row.
const BcEdgeDistanceTable& microPdf417RowAddressPatternKeys();
