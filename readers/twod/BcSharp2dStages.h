#pragma once

#include "base/KbIImage.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"
#include "engine/BcDebugImages.h"
#include "readers/twod/BitMatrix.h"

#include <memory>
#include <optional>
#include <vector>

class BcBarcodeLocation;
class BcReaderResult;

// The readers the sharp 2D reader runs beside its linkers. Each is plugged in by the
// library of its symbology (see BcSharp2dComponents.h).

// Reads DotCode from the grey image itself.
class BcIDotCodeStage {
public:
    virtual ~BcIDotCodeStage() = default;
    // A result for the location whose barcode is null when no DotCode was read.
    virtual std::shared_ptr<BcReaderResult> read(const KbIImage& image, const KbRectangle<int>& region,
                                                 const BcBarcodeLocation& location) = 0;
    virtual BcDebugImages debugImages() const { return {}; }
    // A stage may take turns between passes from read to read: the pass of the next read,
    // and a read left out that still takes its turn.
    virtual int nextPass() const { return 0; }
    virtual void skipRead() {}
};

// Prepares direct-part-marked Data Matrix regions as a pyramid of bit matrices.
class BcIDirectPartMarkingStage {
public:
    virtual ~BcIDirectPartMarkingStage() = default;
    // Mode 0 switches the stage off; 1 to 3 select its preparation.
    virtual void configure(int mode, bool colorInvertedEnabled) = 0;
    virtual void setRegionSize(int width, int height) = 0;
    virtual bool prepare(const KbIImage& image, const KbRectangle<int>& region) = 0;
    // One matrix per pyramid level, each at most as wide as the region.
    virtual const std::vector<zxing::BitMatrix>& levels() const = 0;
};

// Reads the 4-state postal codes (RM4SCC, KIX) from the code of a 1D location,
// binarized with its reading direction along the matrix rows.
class BcIPostalCodeReader {
public:
    virtual ~BcIPostalCodeReader() = default;
    // No value when no postal code was read; otherwise the first result is the code.
    virtual std::optional<std::vector<std::shared_ptr<BcReaderResult>>> read(const zxing::BitMatrix& region,
                                                                            KbVector2<int> origin,
                                                                            const BcBarcodeLocation& regionLocation) = 0;
    // The same from the grey image, for codes whose bars are too fine to binarize; the
    // location and the results are in image coordinates. A reader of binarized codes
    // only reads nothing here.
    virtual std::optional<std::vector<std::shared_ptr<BcReaderResult>>> readGray(const KbIImage&,
                                                                                const BcBarcodeLocation&) {
        return std::nullopt;
    }
};
