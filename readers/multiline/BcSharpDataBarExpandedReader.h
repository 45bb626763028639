#pragma once

#include "readers/multiline/BcSharpDataBar14Reader.h"

// Reads GS1 DataBar Expanded (also stacked): one pair per position of a finder
// sequence, chosen by votes and checked by the mod 211 checksum; searches up to
// fourteen rows above and below for the pairs of other rows.
class BcSharpDataBarExpandedReader : public BcSharpDataBar14Reader {
public:
    explicit BcSharpDataBarExpandedReader(const BcActiveSymbologyManager& manager);

    bool collectPairs(const PairVotes& votes, std::vector<BcDataBarSightedPair>& pairs) const override;
    bool decodeFromPairs(const std::vector<BcDataBarSightedPair>& pairs) override;

    static bool isChecksumValid(const std::vector<BcDataBarSightedPair>& pairs);
};
