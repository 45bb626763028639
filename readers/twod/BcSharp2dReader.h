#pragma once

#include "engine/BcISharp2dReader.h"

#include <cstdint>
#include <memory>

class BcSharp2dReaderImpl;
struct BcSharp2dComponents;
class KbImageRGB8U;

namespace zxing {
class BitMatrix;
}

// The engine's reader of 2D codes and 4-state postal codes. For each location it
// binarizes a read region and offers it to the installed symbology readers in a fixed
// order, in normal and then in inverted polarity; the first decoded code ends the
// location. Every run answers one result: the code, the location found but not
// decoded, or the location not read.
class BcSharp2dReader : public BcISharp2dReader {
public:
    // QR, Data Matrix, Aztec, MaxiCode, RM4SCC, KIX, DotCode, Micro QR.
    static constexpr uint32_t servedSymbologies = 0x7890300;

    // Takes the readers present in the components now.
    BcSharp2dReader(const BcActiveSymbologyManager& manager, const BcSharp2dComponents& components);
    ~BcSharp2dReader() override;

    BcDebugImages getDebugImages() const override;
    // At least 3 x 3 pixels.
    bool hasValidInput(const KbIImage& image) const override;
    bool hasValidParameters() const override { return true; }
    // Always a list of exactly one result.
    std::optional<Results> run(const KbIImage& image, const BcBarcodeLocation& location) override;
    // The codes read are light ground in the region's primary and histogram matrices, either
    // way up: the finders trace no modules or bars of theirs (a frame's scan area holds the
    // codes read at its other locations, which cost the finders most and hold no other symbol).
    std::optional<Results> runBeside(const KbIImage& image, const BcBarcodeLocation& location,
                                     const std::vector<KbQuadrilateral<int>>& codesRead) override;
    // Within a frame a region read for DotCode without a code is not read again in the same pass.
    void beginFrame() override;
    void endFrame() override;

    void setDataMatrixMode(int32_t mode) override;
    void setDataMatrixLocalizationMode(int32_t mode) override;
    void setDirectPartMarkingMode(int32_t mode) override;

private:
    std::unique_ptr<BcSharp2dReaderImpl> impl_;
};

// A bit matrix as an RGB image, set bits black; for inspecting binarizations.
std::shared_ptr<KbImageRGB8U> bitMatrixToImage(const zxing::BitMatrix& bits);
