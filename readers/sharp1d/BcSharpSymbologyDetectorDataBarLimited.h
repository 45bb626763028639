#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// GS1 DataBar Limited: a whole symbol on one scanline. The check character
// between the two data characters is found first, then the guards around the
// symbol, then the data characters, which must agree with the check character.
// The characters are measured on a projective fit of their three widths, so
// that a symbol seen at a slant reads as one seen straight.
class BcSharpSymbologyDetectorDataBarLimited : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorDataBarLimited();

    // startIndex is ignored; the first symbol that reads ends the search.
    bool detect(const BcBinarizedWaveform& waveform, int64_t startIndex) override;
    // The whole scanline as one start and one end candidate.
    void collectCandidates(const BcBinarizedWaveform& waveform, BcScanlineSearchTables& searchTables,
                           std::vector<BcPatternCandidate>& starts, std::vector<BcPatternCandidate>& ends) override;

    // The first run, at or after `from`, of fourteen runs in the proportions of
    // a check character between two data characters, the three seen straight
    // or at a slant; -1 when there is none.
    int64_t findCheckCharacter(const BcBinarizedWaveform& waveform, int64_t from) const;

private:
    // The characters' element widths come in steps of a module, the slant taken out.
    // The value of the check character, -1 when it is none.
    int32_t decodeCheckCharacter(const BcBinarizedWaveform& modules) const;
    // Reads both data characters; true when they agree with the check character.
    bool readLimitedPair(const BcBinarizedWaveform& left, const BcBinarizedWaveform& right, BcDataBarPair& pair) const;
    bool decodeLimitedCharacter(const BcBinarizedWaveform& widths, bool first, BcDataBarPair& pair) const;

    std::vector<BcSymbolPattern> checkPatterns_;
    int32_t characterElements_ = 14;
};
