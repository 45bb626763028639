#pragma once

#include "bench/peers/PeerFrames.h"

#include <memory>
#include <string>
#include <vector>

// A reader of frames: the kit through its kv_ interface, or a peer through its public
// headers. Each reads the given symbologies, or those of them it knows, in the whole frame.
class PeerReader {
public:
    virtual ~PeerReader() = default;
    virtual std::string name() const = 0;
    // The texts of the codes read in the frame.
    virtual std::vector<std::string> read(const PeerFrame& frame) = 0;

    // How many of the frame's expected marks the reader finds.
    int countExpected(const PeerFrame& frame);
};

// Whether zxing-cpp or ZBar reads the symbology.
bool peersRead(KvSymbology symbology);

// The kit first, then zxing-cpp and ZBar, each set to read the symbologies.
std::vector<std::unique_ptr<PeerReader>> peerReaders(const std::vector<KvSymbology>& symbologies);
