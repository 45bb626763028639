#pragma once

#include "korvane/kv_symbology.h"

#include <cstdint>
#include <string>
#include <vector>

// A gray frame, rows without padding, and texts each reader should find in it: a code
// counts as found when its text contains the mark (readers differ in what they add, such
// as a UPC-A's leading zero or DataBar's application identifier).
struct PeerFrame {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<std::string> expected;
};

// The symbologies a reader is asked for, and the frames it is timed on: one code of each of
// those symbologies that a peer reads, empty, noise and textured frames, and extra frames.
struct PeerSet {
    std::string name;
    std::vector<KvSymbology> symbologies;
    std::vector<PeerFrame> frames;
};

// Every set of the comparison; empty when zint could not draw a code.
std::vector<PeerSet> peerSets();
