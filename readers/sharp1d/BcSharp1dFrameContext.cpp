/*
 * Stores what the passes over one location produce and links it by raw pointers: observations and
 * candidates point to records, records to scanlines, and derived scanlines back to their source. A
 * scanline therefore has to exist before its record, and a record before anything found on it. The
 * source links let votes be counted per source scanline instead of per copy.
 */
#include "readers/sharp1d/BcSharp1dFrameContext.h"

#include <algorithm>
#include <utility>

// The stores point into each other, so they are emptied together; a record or owned scanline
// pointer obtained earlier dangles afterwards.
void BcSharp1dFrameContext::clear() {
    scanlines.clear();
    readings.clear();
    records.clear();
    reversedRecords.clear();
    ownedScanlines.clear();
    derivedScanlineSources.clear();
    decodedSegments.clear();
    failedObservations.clear();
    candidates.clear();
    codes.clear();
}

BcSharp1dScanlineRecord* BcSharp1dFrameContext::addRecord(const BcScanline* scanline, const BcBinarizedWaveform& runs,
                                                          bool primary) {
    records.push_back({scanline, runs, false, primary, {}});
    return &records.back();
}

BcSharp1dScanlineRecord* BcSharp1dFrameContext::addReversedRecord(const BcSharp1dScanlineRecord& record) {
    // The scanline keeps its direction, so positions in the reversed runs count from its far end
    // and must be mirrored: with 100 samples, position 10 is sample 89. The search tables are
    // reversed along with the runs because they describe them.
    BcSharp1dScanlineRecord copy{record.scanline, record.runs, true, true, record.searchTables.reversed()};
    copy.runs.reverse();
    reversedRecords.push_back(std::move(copy));
    return &reversedRecords.back();
}

BcScanline* BcSharp1dFrameContext::addInvertedScanline(const BcScanline& source,
                                                       const Waveform<unsigned char>& samples) {
    ownedScanlines.emplace_back(source.segment(), samples, true);
    return &ownedScanlines.back();
}

const BcScanline* BcSharp1dFrameContext::addDerivedScanline(BcScanline scanline, const BcScanline* source) {
    ownedScanlines.push_back(std::move(scanline));
    // sourceOf() follows a single link, so `source` should itself be no derived scanline; the
    // half-pixel pass resolves it first.
    derivedScanlineSources.emplace(&ownedScanlines.back(), source);
    return &ownedScanlines.back();
}

const BcScanline* BcSharp1dFrameContext::sourceOf(const BcScanline* scanline) const {
    const auto found = derivedScanlineSources.find(scanline);
    return found == derivedScanlineSources.end() ? scanline : found->second;
}

void BcSharp1dFrameContext::addCandidates(const BcSharp1dScanlineRecord* record, BcSymbology symbology,
                                          std::vector<BcPatternCandidate> starts,
                                          std::vector<BcPatternCandidate> ends) {
    candidates[symbology].push_back({record, std::move(starts), std::move(ends)});
}

BcSharp1dFrameContext::Readings& BcSharp1dFrameContext::addObservation(BcSymbology symbology,
                                                                       const BcSharpDetectionResult& reading,
                                                                       const BcSharp1dScanlineRecord* record,
                                                                       KbVector2<int> start, KbVector2<int> end) {
    Readings& ofSymbology = readings[symbology];
    ofSymbology[reading].push_back({record, start, end, symbology, {}});
    return ofSymbology;
}

std::size_t BcSharp1dFrameContext::sourceScanlineCount(const Observations& observations) const {
    std::vector<const BcScanline*> sources;
    for (const BcSharp1dSegmentObservation& o : observations) {
        const BcScanline* source = sourceOf(o.record->scanline);
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            sources.push_back(source);
    }
    return sources.size();
}

void BcSharp1dFrameContext::addDecodedSegment(BcSymbology symbology, const BcSharp1dScanlineRecord* record,
                                              KbVector2<int> start, KbVector2<int> end,
                                              const std::vector<int32_t>& values) {
    BcSharp1dSegmentObservation segment{record, start, end, symbology, values};
    // voteAndDecode files all observations of a reading again at each new sighting; without this
    // test the repeats would weigh on the location fit. Two binarizations of one scanline are
    // different records and both stay.
    if (std::find(decodedSegments.begin(), decodedSegments.end(), segment) == decodedSegments.end())
        decodedSegments.push_back(std::move(segment));
}
