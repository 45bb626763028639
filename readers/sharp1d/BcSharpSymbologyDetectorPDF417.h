#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcPatternMatchingSimilarEdgeDistanceBitsPDF417.h"
#include "readers/sharp1d/BcPatternMatchingSoftAssign.h"
#include "readers/sharp1d/BcPdf417Row.h"
#include "readers/sharp1d/BcQuietZoneOptions.h"
#include "readers/sharp1d/BcSymbolPattern.h"
#include "symbologies/descriptions/BcSymbologyDescriptionPDF417.h"

#include <cstdint>
#include <memory>
#include <vector>

// Reads the codewords of the PDF417 rows that a binarized scanline crosses:
// from a start pattern forwards or, where the start pattern is damaged, from a
// stop pattern backwards. Codewords that do not match become erasures.
class BcSharpSymbologyDetectorPDF417 {
public:
    BcSharpSymbologyDetectorPDF417();
    BcSharpSymbologyDetectorPDF417(const BcSharpSymbologyDetectorPDF417&) = delete;
    BcSharpSymbologyDetectorPDF417& operator=(const BcSharpSymbologyDetectorPDF417&) = delete;

    // Every row of the scanline, in scanning order; always true.
    bool detectAllRows(const BcBinarizedWaveform& waveform, std::vector<BcPdf417Row>& rows);
    // The first row at or after run `from`: the run of its start or stop
    // pattern, or -1. `row` is filled.
    int32_t findRow(const BcBinarizedWaveform& waveform, int64_t from, BcPdf417Row& row);

    // The number of codewords per row, both row indicators included; -1 when unknown.
    int32_t codewordsPerRow() const { return codewordsPerRow_; }
    void setCodewordsPerRow(int32_t count) { codewordsPerRow_ = count; }
    bool readFromStop() const { return readFromStop_; }
    void setReadFromStop(bool read) { readFromStop_ = read; }

private:
    bool readCodewords(const BcBinarizedWaveform& waveform, int64_t position, bool forwards, BcPdf417Row& row);
    // The codeword boundary `codewords` codeword widths from the boundary before
    // run `from`, in the reading direction; false when it lies off the scanline
    // or its width per codeword misses the module width.
    enum class Skip { found, mismatch, offScanline };
    Skip skipCodewords(const BcBinarizedWaveform& waveform, int64_t from, int64_t codewords, bool forwards,
                       float moduleWidth, int64_t& next) const;
    // A terminator bar or a stop pattern at `position`, with its quiet zone.
    bool endsRow(const BcBinarizedWaveform& waveform, int64_t position, float moduleWidth, BcPdf417Row& row);
    // The white run `quietRun` with the run `outerRun` beyond it holds the
    // quiet zone of a pattern of the given module width.
    bool quietZoneAt(const BcBinarizedWaveform& waveform, float moduleWidth, int64_t quietRun, int64_t outerRun) const;

    std::vector<BcSymbolPattern> startPatterns_;
    std::vector<BcSymbolPattern> stopPatterns_;
    std::unique_ptr<BcPatternMatchingSoftAssign> startMatcher_;
    std::unique_ptr<BcPatternMatchingSoftAssign> stopMatcher_;
    std::unique_ptr<BcPatternMatchingSimilarEdgeDistanceBitsPDF417> codewordMatcher_;
    BcSymbologyDescriptionPDF417 description_;
    BcQuietZoneOptions quietZone_{true, false, false, false};
    bool readFromStop_ = true;
    float moduleWidthTolerance_ = 0.2f;
    float elementTolerance_ = 1.5f;
    int32_t codewordsPerRow_ = -1;
};
