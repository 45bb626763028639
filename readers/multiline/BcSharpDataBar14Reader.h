#pragma once

#include "base/KbVector2.h"
#include "engine/BcISharpMultiScanlineSymbologyReader.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcDataBarPair.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class BcBarcodeLocation;
class BcIBinarizeWaveform;
class BcISymbologyDecoder;
class BcScanline;
class BcSharpSymbologyDetectorDataBar14;

// A DataBar pair with the image points where it was seen: a start and an end per
// scanline. Its votes count the scanlines.
struct BcDataBarSightedPair {
    BcDataBarPair pair;
    std::vector<KbVector2<int>> sightings;

    // The left half's finder begins with a space and the right half's with a bar, in
    // either reading direction, since a finder has an odd number of elements.
    bool isLeftHalf() const { return pair.finderRunIsWhite; }
};

// Reads GS1 DataBar (omnidirectional and stacked) from the pairs its detector finds
// on many scanlines of one location: counts how often each pair is seen, chooses a
// consistent set, decodes it and fits the result's location to where the pairs were
// seen. When the scanlines hold no complete set, it samples the location moved up and
// down by its own height, to reach the other row of a stacked symbol.
class BcSharpDataBar14Reader : public BcISharpMultiScanlineSymbologyReader {
public:
    // Pairs keyed by finder value, first and second character value.
    using PairKey = std::tuple<int32_t, int32_t, int32_t>;
    using PairVotes = std::map<PairKey, BcDataBarSightedPair>;

    explicit BcSharpDataBar14Reader(const BcActiveSymbologyManager& manager);
    ~BcSharpDataBar14Reader() override;

    bool hasValidInput() const override { return image_ && location_; }
    bool hasValidParameters() const override { return true; }
    // False only when the decoder fails on a chosen set; true with no result when
    // nothing consistent was found.
    bool run() override;

    // Chooses a consistent set of pairs; `pairs` is emptied first.
    virtual bool collectPairs(const PairVotes& votes, std::vector<BcDataBarSightedPair>& pairs) const;
    // Loads the chosen pairs into the decoder.
    virtual bool decodeFromPairs(const std::vector<BcDataBarSightedPair>& pairs);

    // The location through the outermost sightings along and across the reading direction.
    std::shared_ptr<BcBarcodeLocation> refineLocation(const std::vector<BcDataBarSightedPair>& pairs) const;
    // Whether the pairs lie on different rows: the gaps between them exceed half a pair's length.
    static bool isStacked(const std::vector<BcDataBarSightedPair>& pairs);
    // The DataBar checksum of two pairs' element widths, -1 without eight widths each.
    static int computeChecksum(const BcDataBarPair& left, const BcDataBarPair& right);
    static void mergePairs(const std::vector<BcDataBarSightedPair>& detections, PairVotes& votes);

    static constexpr std::size_t kMinRunCount = 10;
    static constexpr int32_t kMinPairVotes = 2;
    static constexpr int kShiftScanlineCount = 25;
    static constexpr int kMinPairsPerShift = 5;
    // Scanlines in a row that read a whole code of one row, at each end of its height.
    static constexpr int kWholeCodeRun = 4;

protected:
    BcSharpDataBar14Reader(const BcActiveSymbologyManager& manager, uint32_t symbology,
                           std::unique_ptr<BcSharpSymbologyDetectorDataBar14> detector,
                           std::unique_ptr<BcISymbologyDecoder> decoder, int maxShiftSteps);

    BcISymbologyDecoder& decoder() { return *decoder_; }

private:
    // The detections on one scanline of a partial collection, as detectOn finds them.
    struct EntryDetections {
        BcBinarizedWaveform runs;
        KbVector2<int> start;
        KbVector2<int> end;
        std::size_t size = 0;
        std::vector<BcDataBarSightedPair> found;
    };

    // The detections on one scanline with their sightings; appended to `found`.
    void detectOn(const BcBinarizedWaveform& runs, const BcScanline& scanline,
                  std::vector<BcDataBarSightedPair>& found);
    // The detections on the scanline sampled at half-pixel steps, where a code's modules
    // are too fine for whole pixels; false, with nothing appended, when it shows no pair.
    bool detectAtHalfPixelSteps(const BcScanline& scanline, std::vector<BcDataBarSightedPair>& found);
    // What detectOn finds on an entry of the collection, valid until the next call. A partial
    // collection's entries come again in the whole one that follows it: their detections are
    // kept and given again there.
    const std::vector<BcDataBarSightedPair>& detectionsOn(const BcBinarizedWaveform& runs, const BcScanline& scanline,
                                                         bool partial);
    bool shiftSearch(std::vector<BcDataBarSightedPair>& collected);
    bool readShiftedLocation(const BcBarcodeLocation& shifted, int& found, std::vector<BcDataBarSightedPair>& collected);
    // The pair set of the latest successful collection, kept across later failing ones.
    bool collectInto(std::vector<BcDataBarSightedPair>& collected);

    int maxShiftSteps_;
    PairVotes pairVotes_;
    std::unique_ptr<BcSharpSymbologyDetectorDataBar14> detector_;
    std::unique_ptr<BcISymbologyDecoder> decoder_;
    std::vector<std::unique_ptr<BcIBinarizeWaveform>> binarizers_;
    BcBinarizeWaveformHistogram halfPixelBinarizer_;
    std::vector<EntryDetections> partialDetections_;
    std::vector<BcDataBarSightedPair> detections_;
};
