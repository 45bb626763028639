#pragma once

#include "base/Waveform.h"
#include "readers/blurry/BcBlurryStagesDecoder.h"
#include "readers/blurry/BlurryScanlineMetaData.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcActiveSymbologyManager;
class BcBlurrySymbologyGeometry;
class BcIBarcode;
class BcIPatternTableSource;

// A rough start or end position along a scanline; flagged where it is only the end of an
// EAN/UPC symbol that an add-on may follow.
struct BcBlurryCandidate {
    int32_t position = -1;
    bool flag = false;
};

// What decoding one scanline found out, for its scanline entry.
struct BcBlurryScanlineOutcome {
    bool startEndFound = false;
    int32_t startSample = -1;
    int32_t endSample = -1;
    int32_t level = -1;
    std::vector<BcBlurrySymbolMatch> records;
};

// The options of the reader that the decoding reads.
struct BcBlurryDecodingOptions {
    bool falsePositiveFilter = true;
    bool overlapCheck = true;
    int32_t acceptanceThreshold = 100;
    int32_t minStartEndSpan = 6;
};

// Decodes one scanline profile between rough start and end candidates: every pair far enough
// apart, every active symbology, every admissible symbol count, until one reconstructs.
class BcBlurryScanlineDecoder {
public:
    BcBlurryScanlineDecoder(const BcIPatternTableSource& source, const BcActiveSymbologyManager& manager)
        : source_(source), manager_(manager), stages_(source) {}

    // The candidates are positions in the scanline's unreversed order; a reversed scanline
    // gets them mirrored.
    std::shared_ptr<BcIBarcode> decodeScanline(const Waveform<unsigned char>& samples, bool reversed,
                                               const std::vector<BcBlurryCandidate>& starts,
                                               const std::vector<BcBlurryCandidate>& ends,
                                               const std::vector<const BcBlurrySymbologyGeometry*>& symbologies,
                                               BcBlurryScanlineOutcome& outcome);

    std::shared_ptr<BcIBarcode> decodeSegment(const KbVector<unsigned char>& crop,
                                              const BcBlurrySymbologyGeometry& symbology,
                                              const Waveform<unsigned char>& fullWaveform, int32_t startEdge,
                                              int32_t endEdge, BcBlurryScanlineOutcome& outcome);

    std::shared_ptr<BcIBarcode> decodeWithSymbolCount(const KbVector<unsigned char>& resampled,
                                                      const BcBlurrySymbologyGeometry& symbology, int32_t symbolCount,
                                                      const Waveform<unsigned char>& fullWaveform, int32_t startEdge,
                                                      int32_t endEdge, BcBlurryScanlineOutcome& outcome);

    BcBlurryDecodingOptions options;

private:
    // The reconstruction of the symbology with the reader's options.
    std::shared_ptr<BcIReconstructionFromMatches> reconstruction(const BcBlurrySymbologyGeometry& symbology) const;
    // The barcode the match lists of one level reconstruct to, if it has light margins; fills
    // the outcome's level and records.
    std::shared_ptr<BcIBarcode> reconstruct(const BcIReconstructionFromMatches& reconstruction,
                                            const BcBlurryMatchLists& lists, int32_t level,
                                            const BcBlurrySymbologyGeometry& symbology, int32_t symbolCount,
                                            const Waveform<unsigned char>& fullWaveform,
                                            BcBlurryScanlineOutcome& outcome);

    const BcIPatternTableSource& source_;
    const BcActiveSymbologyManager& manager_;
    BcBlurryBarcodeStagesDecoder stages_;
};
