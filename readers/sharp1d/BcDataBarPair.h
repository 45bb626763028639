#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One DataBar finder pattern with the data characters left and right of it, as
// read on one scanline.
struct BcDataBarPair {
    // Character values left and right of the finder, -1 until decoded. In the
    // first pair of a DataBar Expanded code the left one is the check character.
    int32_t leftValue = -1;
    int32_t rightValue = -1;
    // The finder's value; it also selects the checksum weight rows.
    int32_t finderValue = 0;
    float moduleWidth = 0;
    bool finderRunIsWhite = true;
    bool hasRight = true;
    bool hasLeft = true;
    bool forward = true;
    // Module counts of the characters' elements.
    std::vector<int32_t> leftWidths;
    std::vector<int32_t> rightWidths;
    int32_t votes = 1;
    // Pixels along the scanline before the pair's first and last run.
    int32_t startPixel = -1;
    int32_t endPixel = -1;
    std::vector<int64_t> extra;

    // Weighted sums of the element widths for the DataBar Expanded check
    // character; 0 for no widths or a finder value without weight row.
    int leftChecksumWeight() const;
    int rightChecksumWeight() const;
    // "Finder: 3 (12, 40), votes: 1"
    std::string toString() const;
};
