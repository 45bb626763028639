#pragma once

#include "base/KbVector2.h"
#include "readers/twod/Reader.h"
#include "readers/twod/maxicode/Decoder.h"

#include <vector>

class BcActiveSymbologyManager;

namespace zxing::maxicode {

// Reads one MaxiCode symbol per call round the bull's-eye nearest the region's centre.
class MaxiCodeReader : public Reader {
public:
    // The registry must outlive the reader.
    explicit MaxiCodeReader(const BcActiveSymbologyManager& registry) : registry_(&registry) {}

    // Null when no symbol was read. Throws std::out_of_range when the registry has
    // no MaxiCode settings. With the "mirrored" extension only the mirror image is
    // searched, and the corners are positions in it.
    Ref<Result> decode(const BitMatrix& image) override;

private:
    // Decodes the symbol sampled through grids moved a little from the detected
    // corners (top-right first), which become those of the grid that decoded.
    Ref<DecoderResult> decodeNudged(const BitMatrix& image, std::vector<KbVector2<float>>& corners) const;

    Decoder decoder_;
    const BcActiveSymbologyManager* registry_;
};

} // namespace zxing::maxicode
