#pragma once

#include "bench/peers/PeerFrames.h"

#include <memory>
#include <string>
#include <vector>

// A reader of frames: the kit through its kv_ interface, or a peer through its public
// headers. Each reads the symbologies of the comparison in the whole frame.
class PeerReader {
public:
    virtual ~PeerReader() = default;
    virtual std::string name() const = 0;
    // The texts of the codes read in the frame.
    virtual std::vector<std::string> read(const PeerFrame& frame) = 0;

    // How many of the frame's expected marks the reader finds.
    int countExpected(const PeerFrame& frame);
};

// The kit first, then zxing-cpp and ZBar.
std::vector<std::unique_ptr<PeerReader>> peerReaders();
