#pragma once

#include "readers/multiline/BcPostalBars.h"
#include "readers/twod/BcSharp2dStages.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class BcActiveSymbologyManager;
class BcBarcodeLocation;
class BcBarcodeSymbologySettings;
class BcReaderResult;

// Reads the 4-state postal codes RM4SCC and KIX: finds the code's tracker band, follows
// every bar across it and classifies the bars against the band; the bar count tells
// the two codes apart. A code that does not decode is tried again as seen upside down.
class BcSharpRM4SCCReader : public BcIPostalCodeReader {
public:
    using Results = std::vector<std::shared_ptr<BcReaderResult>>;

    BcSharpRM4SCCReader(const BcBarcodeSymbologySettings& kix, const BcBarcodeSymbologySettings& rm4scc);
    // Takes the settings of both symbologies from the manager, which must hold them.
    explicit BcSharpRM4SCCReader(const BcActiveSymbologyManager& manager);

    std::optional<Results> read(const zxing::BitMatrix& region, KbVector2<int> origin,
                                const BcBarcodeLocation& regionLocation) override;
    std::optional<Results> readGray(const KbIImage& image, const BcBarcodeLocation& location) override;

    // The code of the bar states in reading order, with the location it was found at
    // and the one its bars span; nothing when the bars form no enabled code.
    std::optional<Results> decode(const std::vector<BcBarState>& states, const BcBarcodeLocation& location,
                                  const BcBarcodeLocation& refinedLocation) const;

private:
    // The bars swept along the band and classified against a third of their tracker band.
    std::optional<Results> readAlongBand(const zxing::BitMatrix& region, const BcPostalFrame& frame,
                                         const BcBarBand& band, const BcBarcodeLocation& location,
                                         KbVector2<int> origin) const;
    // For codes in noise and blur, where that finds no code: a wider sweep that leaves
    // specks out, bars classified by how far they reach against the code's own short and
    // long reaches, and lost trackers put back.
    std::optional<Results> readThroughNoise(const zxing::BitMatrix& region, const BcPostalFrame& frame,
                                            const BcBarBand& band, const BcBarcodeLocation& location,
                                            KbVector2<int> origin) const;
    // The code the states of the bars spell, when a KIX code has clear space beyond both
    // ends.
    std::optional<Results> decodeBars(const zxing::BitMatrix& region, const BcPostalFrame& frame,
                                      const std::vector<BcPostalBar>& bars, const std::vector<BcTrackerBand>& trackers,
                                      const std::vector<BcBarState>& states, const BcBarcodeLocation& location,
                                      KbVector2<int> origin) const;
    // The code either way up, its refined location around the bars' corners.
    std::optional<Results> decodeEitherWayUp(const std::vector<BcBarState>& states, const BcBarcodeLocation& location,
                                             const std::array<KbVector2<int>, 4>& barCorners) const;

    const BcBarcodeSymbologySettings& kix_;
    const BcBarcodeSymbologySettings& rm4scc_;
};
