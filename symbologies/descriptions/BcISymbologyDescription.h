#pragma once

#include <cstdint>

// The fixed geometry of a 1D or stacked symbology, which detectors, encoders and the
// blurry reader are driven by. Lengths are in modules (wide elements of the
// width-coded symbologies count 2.5 or 2 narrow ones), counts in runs, a run being
// one bar or one space. Subclasses set every value in their constructor.
class BcISymbologyDescription {
public:
    virtual ~BcISymbologyDescription() = default;

    // Quiet zone required before the start pattern and after the stop pattern.
    float quietZoneBefore() const { return quietZoneBefore_; }
    float quietZoneAfter() const { return quietZoneAfter_; }
    // Width of the shortest symbol, start to stop.
    float minimumWidth() const { return minimumWidth_; }
    // Fewest and most symbol characters between start and stop.
    int32_t minimumSymbolCount() const { return minimumSymbolCount_; }
    int32_t maximumSymbolCount() const { return maximumSymbolCount_; }
    int32_t elementsPerSymbol() const { return elementsPerSymbol_; }
    int32_t startElements() const { return startElements_; }
    int32_t stopElements() const { return stopElements_; }
    // Runs of the gap after each symbol character (0 or 1).
    int32_t gapElements() const { return gapElements_; }
    float symbolWidth() const { return symbolWidth_; }
    float startWidth() const { return startWidth_; }
    float stopWidth() const { return stopWidth_; }
    // The matched start and stop patterns' values open and close the symbol values.
    bool reportsStartStopValues() const { return reportsStartStopValues_; }
    // Start and stop guard are alike, so a code reads the same from both ends.
    bool symmetricStartEnd() const { return symmetricStartEnd_; }

    float computeMinimumWidth() const;

protected:
    BcISymbologyDescription() = default;

    float quietZoneBefore_ = 0;
    float quietZoneAfter_ = 0;
    float minimumWidth_ = 0;
    int32_t minimumSymbolCount_ = 0;
    int32_t maximumSymbolCount_ = 0;
    int32_t elementsPerSymbol_ = 0;
    int32_t startElements_ = 0;
    int32_t stopElements_ = 0;
    int32_t gapElements_ = 0;
    float symbolWidth_ = 0;
    float startWidth_ = 0;
    float stopWidth_ = 0;
    bool reportsStartStopValues_ = false;
    bool symmetricStartEnd_ = false;
};
