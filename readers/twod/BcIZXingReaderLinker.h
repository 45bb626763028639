#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"
#include "engine/BcDebugImages.h"
#include "engine/BcSymbology.h"
#include "readers/twod/BcGrayView.h"
#include "readers/twod/Array.h"
#include "readers/twod/Reader.h"
#include "readers/twod/ResultPoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BcActiveSymbologyManager;
class BcBarcodeLocation;
class BcIBarcode;

// Adapts the reader of one 2D symbology to the engine: runs it on a binarized region
// when the symbology is enabled and turns its result into a barcode and a location.
class BcIZXingReaderLinker {
public:
    using Points = zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>>;

    BcIZXingReaderLinker(BcSymbology symbology, std::string name, const BcActiveSymbologyManager& manager)
        : symbology_(symbology), name_(std::move(name)), symbologyManager_(manager) {}
    virtual ~BcIZXingReaderLinker() = default;

    // False when the symbology is disabled or the reader found nothing. Any exception
    // of the reader ends in false and leaves out as it was.
    virtual bool decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out);
    virtual std::shared_ptr<BcIBarcode> makeBarcode(const zxing::Ref<zxing::Result>& result) = 0;
    // The code's location in image coordinates from the result points in region
    // coordinates: corners from points 0, 3, 2, 1 moved by the region origin. With
    // fewer than four points, the all-zero location.
    virtual std::shared_ptr<BcBarcodeLocation> locationFromResultPoints(const Points& points, KbVector2<int> origin,
                                                                        const BcBarcodeLocation& location);
    virtual BcDebugImages debugImages() const { return {}; }
    virtual zxing::Ref<zxing::Reader> getReader() = 0;

    // Settings the 2D reader hands every linker before a location; a linker whose
    // reader has no use for one ignores it.
    virtual void setDataMatrixModes(int /*dataMatrixMode*/, int /*localizationMode*/) {}
    virtual void setLocationCoversImage(bool /*coversImage*/) {}
    // The grey picture the next matrix decoded was binarized from, for readers that sample
    // modules there; an empty view where there is none (an inverted matrix). It lasts only
    // for that decode call: the picture is the caller's.
    virtual void setGrayView(const BcGrayView& /*view*/) {}
    // Whether the symbols can be as small as two pixels per module: the 2D reader then
    // offers small regions a second time, enlarged.
    virtual bool readsEnlargedRegions() const { return false; }
    // Where the last matrix decoded showed signs of a symbol too small to read there, in its
    // coordinates: the 2D reader enlarges these windows of a region too large to enlarge whole.
    virtual std::vector<KbRectangle<int>> windowsToEnlarge() const { return {}; }
    // Whether the last matrix decoded showed signs of a symbol (a finder pattern, an L of small
    // modules), read or not: an enlarged region where no symbol was found then gets a second look.
    virtual bool sawSignsOfSymbol() const { return false; }

    BcSymbology symbology() const { return symbology_; }
    const std::string& name() const { return name_; }
    const BcActiveSymbologyManager& symbologyManager() const { return symbologyManager_; }

protected:
    // Corners from the points in the given order; the new location takes over the
    // read location's mean and maximum response.
    static std::shared_ptr<BcBarcodeLocation> locationFromCorners(const Points& points, const int (&order)[4],
                                                                  KbVector2<int> origin,
                                                                  const BcBarcodeLocation& location);
    // The result's raw bytes as symbol values 0 to 255.
    static std::vector<int32_t> rawByteValues(const zxing::ArrayRef<char>& rawBytes);

private:
    BcSymbology symbology_;
    std::string name_;
    const BcActiveSymbologyManager& symbologyManager_;
};
