#pragma once

#include "readers/sharp1d/BcSharpSymbologyDetectorDataBar14.h"

// GS1 DataBar Expanded: every finder of a scanline with the characters beside
// it, as pairs only; the right character of a pair may be missing (the last
// pair of a code with an odd character count, or a pair cut by the scanline's end).
class BcSharpSymbologyDetectorDataBarExpanded : public BcSharpSymbologyDetectorDataBar14 {
public:
    BcSharpSymbologyDetectorDataBarExpanded();

    bool detect(const BcBinarizedWaveform& waveform, int64_t startIndex) override;
    bool readPair(const BcBinarizedWaveform& waveform, int64_t finderRun, bool forward, BcDataBarPair& pair) override;
    // `first` tells the pair's left character from its right one.
    bool decodeCharacter(const BcBinarizedWaveform& widths, bool first, BcDataBarPair& pair) override;

    // The first run at or after `from` that passes a finder ratio test, or -1;
    // `reversed` tells which test it passed.
    int64_t findFinder(const BcBinarizedWaveform& waveform, int64_t from, bool& reversed) const;
};
