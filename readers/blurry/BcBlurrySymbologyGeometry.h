#pragma once

#include "engine/BcIBlurrySymbology.h"

#include <cstdint>

class BcIPatternTableAccessor;

// A symbology the blurry reader can read, with the layout of its resampled waveform. The
// waveform of a code with n positions is totalSamples(n) samples long, samplesPerModule()
// per module, and position p is matched over the window [positionStart, positionEnd).
class BcBlurrySymbologyGeometry : public BcIBlurrySymbology {
public:
    using BcIBlurrySymbology::BcIBlurrySymbology;

    virtual int32_t firstPosition() const { return 0; }
    virtual int32_t nextPosition(int32_t position) const { return position + 1; }
    virtual int32_t totalSamples(int32_t count) const = 0;
    virtual int32_t positionStart(int32_t position, int32_t count) const = 0;
    virtual int32_t positionEnd(int32_t position, int32_t count) const = 0;
    // Samples cut from either side of a position's window before matching.
    virtual int32_t leftMargin() const { return 2; }
    virtual int32_t rightMargin() const { return 2; }

    // How many start-pattern variants the fine matcher tries at the start (or the end) of a
    // code: symbologies with several start patterns try each of them.
    virtual int32_t startVariantCount(const BcIPatternTableAccessor& accessor, bool atStart) const;
    // The fine matcher that places the code's edges: EAN/UPC codes are matched coarse to
    // fine by their guard patterns, the others by a flat search.
    enum class FineMatcherKind { flat, hierarchical };
    virtual FineMatcherKind fineMatcherKind() const { return FineMatcherKind::flat; }
    // Whether the start and end are searched around the located edges instead of taken as
    // they are.
    virtual bool searchesStartEndEdges() const { return false; }
    // The fewest dark runs the profile of a code of `count` positions may show. A regular
    // texture lets the matcher fit a whole code over a few stripes, one stripe for several
    // of the code's bars, which a weak or missing check character passes; blur merges a
    // code's narrow bars, but not that many of them. No bound unless a symbology sets one.
    virtual int32_t minimumDarkRuns(int32_t /*count*/) const { return 0; }

    int32_t samplesPerModule() const { return tuning_.t1; }
    int32_t sadKeep() const { return parameter_; }
    int32_t correlationKeep() const { return secondParameter_; }
    int32_t maxMatchDistance() const { return tuning_.t3; }
    int32_t levelChoicePosition() const { return tuning_.t7; }

    // A crop is worth matching for n positions only if every module gets enough of its samples.
    bool fitsWaveform(int32_t length, int32_t count) const;

    // The values each symbology sets on construction.
    struct Parameters {
        uint16_t minIndex;
        uint16_t maxIndex;
        int32_t lowerIndexLimit;
        int32_t upperIndexLimit;
        int32_t samplesPerModule;
        int32_t sadKeep;
        int32_t correlationKeep;
        int32_t maxMatchDistance;
        int32_t fineMatchModules;
        int32_t fineMatchBefore;
        int32_t fineMatchAfter;
        int32_t levelChoicePosition;
    };

protected:
    BcBlurrySymbologyGeometry(uint32_t symbology, const Parameters& parameters);

    // Sample positions of a length in modules: rounded half away from zero, truncated, floored.
    int32_t rounded(double modules) const;
    int32_t truncated(double modules) const;
    // EAN/UPC windows run a fixed number of modules from their start, cut at the waveform's end.
    int32_t windowEnd(int32_t start, double modules, int32_t count) const;
    // EAN-13/UPC-A and EAN-8 windows: halfDigits digits each side of the centre guard.
    int32_t eanPositionStart(int32_t position, int32_t halfDigits) const;
    int32_t eanPositionEnd(int32_t position, int32_t count, int32_t halfDigits) const;
};
