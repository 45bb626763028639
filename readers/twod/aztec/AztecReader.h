#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/Reader.h"
#include "readers/twod/aztec/Decoder.h"

class BcActiveSymbologyManager;

namespace zxing::aztec {

// Reads one Aztec symbol per call: detector, then decoder; never retries.
class AztecReader : public Reader {
public:
    // The registry must outlive the reader.
    explicit AztecReader(const BcActiveSymbologyManager& registry) : registry_(&registry) {}

    // Null when no symbol was read. Throws std::out_of_range when the registry has
    // no Aztec settings.
    Ref<Result> decode(const BitMatrix& image) override;
    Decoder& getDecoder() { return decoder_; }
    // Whether the last decode found a bull's-eye, read or not.
    bool sawBullsEye() const { return sawBullsEye_; }

    // Set by the 2D reader before each location: the location spans the whole image.
    bool locationCoversImage = false;
    // Set by the 2D reader before each location: the grey picture of the image, when it has one.
    BcGrayView grey;

private:
    Decoder decoder_;
    const BcActiveSymbologyManager* registry_;
    bool sawBullsEye_ = false;
};

}  // namespace zxing::aztec
