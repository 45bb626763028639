#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class BcActiveSymbologyManager;
class BcIChecksum;
class BcISharpSymbologyDetector;
class BcISymbologyDecoder;

// How the sharp 1D reader reads one symbology (or one pair that a detector reads
// together): its detector, decoder and checksum, and how often a reading must be
// seen before it is decoded.
struct BcSharp1dSymbologyEntry {
    std::shared_ptr<BcISharpSymbologyDetector> detector;
    std::shared_ptr<BcISymbologyDecoder> decoder;
    int32_t agreementCount = 1;
    std::shared_ptr<BcIChecksum> checksum;
    // Reversed copies of scanlines are not read with this entry.
    bool skipReversed = false;
    // Colour-inverted (light on dark) codes are read too.
    bool colorInverted = false;
    // The add-on entry, for the entries whose codes may carry one; they point into
    // the reader's own entry list.
    std::vector<BcSharp1dSymbologyEntry*> addOns;
    std::set<unsigned short> activeSymbolCounts;
};

// The entries of the enabled symbologies, in reading order, with their add-on
// links and active symbol counts set. Pointers into the returned vector stay
// valid while the vector is only moved.
std::vector<BcSharp1dSymbologyEntry> buildSharp1dSymbologyEntries(const BcActiveSymbologyManager& manager);
