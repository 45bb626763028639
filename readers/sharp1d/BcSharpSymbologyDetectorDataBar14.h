#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// The `count` runs of a DataBar element group from run `first` on, in reading
// order (downwards from `first` when not `upwards`).
BcBinarizedWaveform dataBarRunsOf(const BcBinarizedWaveform& waveform, int64_t first, int64_t count, bool upwards);

// GS1 DataBar: finds every finder pattern on a scanline and reads the outside
// and inside data characters beside it into a pair. The pairs of many scanlines
// are combined into a symbol by the DataBar reader.
class BcSharpSymbologyDetectorDataBar14 : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorDataBar14();

    // startIndex is ignored: every finder of the scanline is tried.
    bool detect(const BcBinarizedWaveform& waveform, int64_t startIndex) override;
    // The whole scanline as one start and one end candidate.
    void collectCandidates(const BcBinarizedWaveform& waveform, BcScanlineSearchTables& searchTables,
                           std::vector<BcPatternCandidate>& starts, std::vector<BcPatternCandidate>& ends) override;

    // Reads the two characters beside the finder whose first run is `finderRun`.
    virtual bool readPair(const BcBinarizedWaveform& waveform, int64_t finderRun, bool forward, BcDataBarPair& pair);
    // `widths` holds exactly one character's element widths in reading order;
    // `outside` tells the outside (left) character from the inside one.
    virtual bool decodeCharacter(const BcBinarizedWaveform& widths, bool outside, BcDataBarPair& pair);
    // Appends the pair and its value (left x 1597 + right) to the result.
    virtual void addPair(const BcDataBarPair& pair);

protected:
    // The finder ratio tests at run i.
    static bool passesForwardFinderRatio(const BcBinarizedWaveform& waveform, std::size_t i);
    static bool passesReversedFinderRatio(const BcBinarizedWaveform& waveform, std::size_t i);
    // A pair record as every detection starts it.
    static BcDataBarPair newPair(int32_t finderValue, float moduleWidth, bool forward);
    // Width classes of 1 to 9 modules, and the symbol matcher over the finder patterns.
    void setUpFinderMatcher();

    std::vector<BcSymbolPattern> finderPatterns_;
    int32_t finderElements_ = 5;
    // How far, in module widths, a character may be from its nominal width.
    float characterWidthTolerance_ = 2.5f;
};
