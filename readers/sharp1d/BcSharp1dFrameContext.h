#pragma once

#include "base/KbVector2.h"
#include "engine/BcSymbology.h"
#include "imaging/BcScanline.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcPatternCandidate.h"
#include "readers/sharp1d/BcScanlineSearchTables.h"
#include "readers/sharp1d/BcSharpDetectionResult.h"
#include "readers/sharp1d/Waveform.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class BcIBarcode;

// One binarized scanline of a location.
struct BcSharp1dScanlineRecord {
    // Lives in the scanline collection or in the frame context.
    const BcScanline* scanline = nullptr;
    BcBinarizedWaveform runs;
    // The runs are those of another record reversed; the scanline is not.
    bool reversed = false;
    // Made by the main pass, or a reversed copy.
    bool primary = false;
    // Of `runs`, filled as the detectors search them.
    mutable BcScanlineSearchTables searchTables;
};

// One place where a reading was seen.
struct BcSharp1dSegmentObservation {
    const BcSharp1dScanlineRecord* record = nullptr;
    KbVector2<int> start;
    KbVector2<int> end;
    BcSymbology symbology = BcSymbology::none;
    // The decoded code's symbol values for decoded segments, empty otherwise.
    std::vector<int32_t> values;

    friend bool operator==(const BcSharp1dSegmentObservation&, const BcSharp1dSegmentObservation&) = default;
};

// The start and end pattern candidates a detector found on one record.
struct BcSharp1dCandidateRecord {
    const BcSharp1dScanlineRecord* record = nullptr;
    std::vector<BcPatternCandidate> starts;
    std::vector<BcPatternCandidate> ends;
};

// A decoded code and how many scanlines read it.
struct BcSharp1dCodeVote {
    std::shared_ptr<BcIBarcode> barcode;
    int32_t votes = 0;
};

// Everything read at one code location: scanlines, their binarized forms, the
// detectors' candidates, the readings with where they were seen, and the codes
// decoded so far. Lists keep the addresses of records and scanlines stable while
// the store grows.
class BcSharp1dFrameContext {
public:
    using Observations = std::list<BcSharp1dSegmentObservation>;
    using Readings = std::map<BcSharpDetectionResult, Observations>;

    void clear();
    void addScanline(const BcScanline* scanline) { scanlines.push_back(scanline); }
    BcSharp1dScanlineRecord* addRecord(const BcScanline* scanline, const BcBinarizedWaveform& runs, bool primary);
    // A copy with the runs reversed, kept apart from the records.
    BcSharp1dScanlineRecord* addReversedRecord(const BcSharp1dScanlineRecord& record);
    // A colour-inverted copy of the scanline with the given samples.
    BcScanline* addInvertedScanline(const BcScanline& source, const Waveform<unsigned char>& samples);
    // Keeps a scanline made from `source` by more than inverting it.
    const BcScanline* addDerivedScanline(BcScanline scanline, const BcScanline* source);
    // The scanline a derived one was made from; any other scanline itself.
    const BcScanline* sourceOf(const BcScanline* scanline) const;
    void addCandidates(const BcSharp1dScanlineRecord* record, BcSymbology symbology,
                       std::vector<BcPatternCandidate> starts, std::vector<BcPatternCandidate> ends);
    // Files the observation under the reading and returns the symbology's readings.
    Readings& addObservation(BcSymbology symbology, const BcSharpDetectionResult& reading,
                             const BcSharp1dScanlineRecord* record, KbVector2<int> start, KbVector2<int> end);
    // The scanlines the observations were made on, each counted once however many of its
    // copies (binarized twice, at half-pixel steps, reversed, extended) saw the reading.
    std::size_t sourceScanlineCount(const Observations& observations) const;
    // Keeps each distinct segment once.
    void addDecodedSegment(BcSymbology symbology, const BcSharp1dScanlineRecord* record, KbVector2<int> start,
                           KbVector2<int> end, const std::vector<int32_t>& values);

    std::list<BcSharp1dScanlineRecord> records;
    std::list<BcSharp1dScanlineRecord> reversedRecords;
    std::list<const BcScanline*> scanlines;
    std::list<BcScanline> ownedScanlines;
    std::map<const BcScanline*, const BcScanline*> derivedScanlineSources;
    Observations decodedSegments;
    Observations failedObservations;
    std::map<BcSymbology, std::vector<BcSharp1dCandidateRecord>> candidates;
    std::map<BcSymbology, Readings> readings;
    std::vector<BcSharp1dCodeVote> codes;
};
