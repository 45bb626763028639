#pragma once

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcISharp1dReader.h"
#include "engine/BcSymbology.h"
#include "readers/sharp1d/BcIBinarizeWaveform.h"
#include "readers/sharp1d/BcSharp1dCodeBoundaryEstimator.h"
#include "readers/sharp1d/BcSharp1dFrameContext.h"
#include "readers/sharp1d/BcSharp1dSymbologyEntry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class BcBarcodeLocation;
class BcBinarizeWaveformHistogram;
class BcISharpMultiScanlineSymbologyReader;
class BcISymbologyDescription;
class BcSharpSymbologyDetectorPDF417;
class KbIImage;

// Reads in-focus 1D codes at one code location: binarizes the location's
// scanlines, lets each enabled symbology's detector read them, counts how often
// each symbol sequence is seen and decodes it once it was seen often enough, and
// reports at most two codes with refined locations. The stacked and DataBar
// reader, when one is installed, reads the same binarized scanlines.
class BcSharp1dReader : public BcISharp1dReader {
public:
    using SymbologyEntry = BcSharp1dSymbologyEntry;
    using FrameContext = BcSharp1dFrameContext;
    using ScanlineRecord = BcSharp1dScanlineRecord;
    using SegmentObservation = BcSharp1dSegmentObservation;
    using CandidateRecord = BcSharp1dCandidateRecord;
    using CodeVote = BcSharp1dCodeVote;
    using CodeBoundaryEstimator = BcSharp1dCodeBoundaryEstimator;
    using EdgePoint = BcSharp1dEdgePoint;
    using CrossingPair = BcSharp1dCrossingPair;
    using SyntheticScanline = BcSharp1dSyntheticScanline;

    // The symbologies this reader and its stacked-code reader read.
    static const uint32_t kSymbologies;

    // `multiScanlineReader` may be null: stacked and DataBar codes are then not read.
    BcSharp1dReader(const BcActiveSymbologyManager& manager,
                    std::unique_ptr<BcISharpMultiScanlineSymbologyReader> multiScanlineReader);
    explicit BcSharp1dReader(const BcActiveSymbologyManager& manager);
    ~BcSharp1dReader() override;
    BcSharp1dReader(const BcSharp1dReader&) = delete;
    BcSharp1dReader& operator=(const BcSharp1dReader&) = delete;

    bool hasValidInput() const override { return image_ != nullptr && location_ != nullptr; }
    bool hasValidParameters() const override { return true; }
    // Reads the location and replaces the results; false only when the stacked-code reader fails.
    bool run() override;
    // Brings the scanline collection up to date and lists its scanlines in the frame context.
    virtual void collectScanlines(const std::shared_ptr<KbIImage>& image,
                                  const std::shared_ptr<BcBarcodeLocation>& location, FrameContext& context);
    // run() without the stacked-code reader.
    void readWithoutStackedCodes();

    // Rebuilds the entries from the manager's settings; the manager calls it on every change.
    void setupSymbologies();

    const std::vector<SymbologyEntry>& entries() const { return entries_; }
    bool anyColorInverted() const { return anyColorInverted_; }
    const FrameContext& frameContext() const { return frameContext_; }
    // The symbology that the entry reading `symbology` reports (UPC-A is read as
    // EAN-13, the five-digit add-on as the two-digit one).
    static BcSymbology entrySymbology(BcSymbology symbology);

private:
    // `withStackedCodes`: the stacked-code reader may read the first binarizer's runs early.
    void readLocation(bool withStackedCodes);
    bool readMainPass(FrameContext& context, bool withStackedCodes);
    // The main pass's scanlines binarized by one binarizer and read, all of them unless a
    // clean code leaves most unread; true where any read a code.
    bool readScanlinesBinarizedBy(BcIBinarizeWaveform& binarizer, FrameContext& context);
    // The main pass's scanlines binarized by one binarizer and recorded, unread.
    void recordScanlinesBinarizedBy(BcIBinarizeWaveform& binarizer, FrameContext& context);
    // Whether PDF417 rows, read either way, lie on at least half of the scanlines recorded so far.
    bool mostlyPdf417Rows(const FrameContext& context);
    // Reads the scanlines again at half-pixel steps for the symbologies whose start or
    // end patterns were found at under two pixels per module.
    bool readHalfPixelPass(FrameContext& context);
    bool readInvertedPass(FrameContext& context);
    // Reads the synthetic scanlines averaged between the estimated code
    // boundaries of the normal or the colour-inverted codes.
    bool readBoundaryPass(FrameContext& context, bool inverted);
    bool readScanlineWithEntries(const ScanlineRecord& record, FrameContext& context);
    bool readScanlineWithEntry(const SymbologyEntry& entry, const ScanlineRecord& record, FrameContext& context,
                               bool boundaryPass, KbVector2<int>& start, KbVector2<int>& end);
    // The code that the new reading makes, if it has been seen often enough.
    std::shared_ptr<BcIBarcode> voteAndDecode(const SymbologyEntry& entry, const FrameContext::Readings& readings,
                                              const BcSharpDetectionResult& reading, FrameContext& context) const;
    SymbologyEntry* findEntry(BcSymbology symbology);
    // Whether add-ons of the symbology are read after its codes.
    bool hasAddOns(BcSymbology symbology);
    // Every corner within the image, its far edges included.
    bool isInsideImage(const BcBarcodeLocation& location) const;
    std::vector<std::shared_ptr<BcReaderResult>> buildResults(const FrameContext& context,
                                                              const std::shared_ptr<BcBarcodeLocation>& location) const;
    bool hasStackedReading() const;
    // What the stacked-code reader made of a location; its results stay with it. `pending`:
    // the location shows a stacked code's rows, which the 1D passes leave to that reader.
    enum class StackedReading { nothingRead, read, failed, pending };
    // The stacked-code reader on the location's binarized scanlines; `partial`: those read
    // so far, handed over before the 1D reading's further passes.
    StackedReading readStackedCodes(bool partial);

    std::vector<SymbologyEntry> entries_;
    std::map<BcSymbology, const BcISymbologyDescription*> descriptions_;
    BcActiveSymbologyManager::Listener listener_;
    std::vector<std::unique_ptr<BcIBinarizeWaveform>> binarizers_;
    // The first of the binarizers, which alone binarizes the half-pixel pass.
    BcBinarizeWaveformHistogram* histogramBinarizer_ = nullptr;
    // The second, which alone binarizes the boundary pass's averaged scanlines.
    BcIBinarizeWaveform* localPeaksBinarizer_ = nullptr;
    bool anyColorInverted_ = false;
    FrameContext frameContext_;
    std::unique_ptr<BcISharpMultiScanlineSymbologyReader> multiScanlineReader_;
    std::unique_ptr<BcSharpSymbologyDetectorPDF417> pdf417Detector_;
    // The stacked-code reader's reading of the first binarizer's runs, during the 1D reading.
    StackedReading stackedReading_ = StackedReading::nothingRead;
    int32_t minimumLocationExtent_ = 6;
};
