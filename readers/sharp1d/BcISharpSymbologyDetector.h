#pragma once

#include "base/KbIAlgorithm.h"
#include "engine/BcSymbology.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcCollectPatternCandidates.h"
#include "readers/sharp1d/BcIPatternMatchingStrategy.h"
#include "readers/sharp1d/BcPatternCandidate.h"
#include "readers/sharp1d/BcQuietZoneOptions.h"
#include "readers/sharp1d/BcScanlineSearchTables.h"
#include "readers/sharp1d/BcSharpDetectionResult.h"
#include "readers/sharp1d/BcSymbolPattern.h"
#include "readers/sharp1d/BcWidthClass.h"
#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Finds one 1D symbology on a binarized scanline: a start pattern with its quiet
// zone, symbols, an end pattern with its quiet zone, and reports the symbol values
// and where the code lies in runs. Decoding is left to the symbology's decoder.
//
// The matchers keep references to the pattern and width-class lists, so a
// concrete constructor fills every list before it creates the matchers that read
// it, and a detector never moves.
class BcISharpSymbologyDetector : public KbIAlgorithm2Old<BcISharpSymbologyDetector, bool> {
public:
    explicit BcISharpSymbologyDetector(BcSymbology symbology);
    virtual ~BcISharpSymbologyDetector() = default;
    BcISharpSymbologyDetector(const BcISharpSymbologyDetector&) = delete;
    BcISharpSymbologyDetector& operator=(const BcISharpSymbologyDetector&) = delete;

    // startIndex -1 scans the whole scanline; any other value tries the start
    // patterns from that run on (a negative one tries nothing). The outcome is in
    // result(); always true.
    virtual bool detect(const BcBinarizedWaveform& waveform, int64_t startIndex);
    // Every start and end pattern of the scanline; both lists are replaced.
    // `searchTables` belongs to the waveform and is shared by the detectors.
    virtual void collectCandidates(const BcBinarizedWaveform& waveform, BcScanlineSearchTables& searchTables,
                                   std::vector<BcPatternCandidate>& starts, std::vector<BcPatternCandidate>& ends);
    // Run of the first element of the next accepted start pattern at or after
    // `from`, or -1. `values` is replaced: the accepted start value where the
    // symbology reports it, else nothing.
    virtual int32_t findStartPattern(const BcBinarizedWaveform& waveform, int64_t from, std::vector<int32_t>& values,
                                     bool& full);
    // Reads symbols from `position` (the first run after start and gap) up to an
    // accepted end pattern; on success `endRun` is the run after the end pattern.
    virtual bool readSymbols(const BcBinarizedWaveform& waveform, int64_t position, std::vector<int32_t>& values,
                             int32_t& endRun);

    // The end pattern at `position` followed by its quiet zone.
    bool matchEndPattern(const BcBinarizedWaveform& waveform, int64_t position, std::vector<int32_t>& values,
                         bool& full);
    bool checkQuietZone(const BcBinarizedWaveform& waveform, std::size_t requiredWidth, int quietRun, int outerRun,
                        bool& full) const;

    const BcISymbologyDescription& description() const { return *description_; }
    BcSymbology symbology() const { return symbology_; }
    const BcSharpDetectionResult& result() const { return result_; }
    const BcQuietZoneOptions& quietZone() const { return quietZone_; }
    void setRelaxedQuietZone(bool relaxed) { quietZone_.relaxed = relaxed; }

protected:
    void setDescription(std::unique_ptr<BcISymbologyDescription> description) { description_ = std::move(description); }
    void setSymbology(BcSymbology symbology) { symbology_ = symbology; }
    void addWidthClass(const BcWidthClass& widthClass) { widthClasses_.push_back(widthClass); }
    void addStartPattern(const BcSymbolPattern& pattern) { startPatterns_.push_back(pattern); }
    void addEndPattern(const BcSymbolPattern& pattern) { endPatterns_.push_back(pattern); }
    void addSymbolPattern(const BcSymbolPattern& pattern) { symbolPatterns_.push_back(pattern); }

    // The start matcher's ink spread, handed to the symbol and end matchers.
    void shareInkSpread();
    // After symbol i of a read, whether an end pattern at `position` ends it: none
    // while the read goes on; true for a complete code; false when the end pattern
    // also reads as a symbol (with `symbols`) before the last possible symbol.
    std::optional<bool> endsRead(const BcBinarizedWaveform& waveform, int64_t position, int32_t i,
                                 std::vector<int32_t>& values, int32_t& endRun, BcIPatternMatchingStrategy& symbols);

    std::unique_ptr<BcISymbologyDescription> description_;
    BcSymbology symbology_;
    std::vector<BcWidthClass> widthClasses_;
    std::vector<BcSymbolPattern> startPatterns_;
    std::vector<BcSymbolPattern> endPatterns_;
    std::vector<BcSymbolPattern> symbolPatterns_;
    std::shared_ptr<BcIPatternMatchingStrategy> startMatcher_;
    std::shared_ptr<BcIPatternMatchingStrategy> endMatcher_;
    std::shared_ptr<BcIPatternMatchingStrategy> symbolMatcher_;
    BcSharpDetectionResult result_;
    BcQuietZoneOptions quietZone_{true, false, true, false};
};
