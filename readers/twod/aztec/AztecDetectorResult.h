#pragma once

#include "readers/twod/DetectorResult.h"

namespace zxing::aztec {

// A sampled Aztec grid (dark modules set) with the parameters of its mode message.
class AztecDetectorResult : public DetectorResult {
public:
    AztecDetectorResult(Ref<BitMatrix> bits, ArrayRef<Ref<ResultPoint>> points, bool compact, int dataCodewords,
                        int layers, bool modeMessageRepaired = false)
        : DetectorResult(std::move(bits), std::move(points), 1), compact_(compact), dataCodewords_(dataCodewords),
          layers_(layers), modeMessageRepaired_(modeMessageRepaired) {}

    bool isCompact() const { return compact_; }
    int getDataCodewords() const { return dataCodewords_; }
    int getLayers() const { return layers_; }
    // The mode message needed correction or was read with its colours turned: its counts may
    // be another valid message's.
    bool isModeMessageRepaired() const { return modeMessageRepaired_; }

private:
    bool compact_;
    int dataCodewords_;
    int layers_;
    bool modeMessageRepaired_;
};

}  // namespace zxing::aztec
