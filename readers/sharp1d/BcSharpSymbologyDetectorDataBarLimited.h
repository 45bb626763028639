#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// GS1 DataBar Limited: a whole symbol on one scanline. The check character
// between the two data characters is found first, then the guards around the
// symbol, then the data characters, which must agree with the check character.
class BcSharpSymbologyDetectorDataBarLimited : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorDataBarLimited();

    // startIndex is ignored; the first symbol that reads ends the search.
    bool detect(const BcBinarizedWaveform& waveform, int64_t startIndex) override;
    // The whole scanline as one start and one end candidate.
    void collectCandidates(const BcBinarizedWaveform& waveform, BcScanlineSearchTables& searchTables,
                           std::vector<BcPatternCandidate>& starts, std::vector<BcPatternCandidate>& ends) override;

    // The first run, at or after `from`, of fourteen runs in the proportions of
    // a check character between two data characters; -1 when there is none.
    int64_t findCheckCharacter(const BcBinarizedWaveform& waveform, int64_t from) const;
    // The value of the check character at `run`, -1 when it is none.
    int32_t decodeCheckCharacter(const BcBinarizedWaveform& waveform, int64_t run) const;
    // Reads the data characters beside the check character at `run`.
    bool readLimitedPair(const BcBinarizedWaveform& waveform, int64_t run, BcDataBarPair& pair) const;
    bool decodeLimitedCharacter(const BcBinarizedWaveform& widths, bool first, BcDataBarPair& pair) const;

private:
    std::vector<BcSymbolPattern> checkPatterns_;
    int32_t characterElements_ = 14;
};
