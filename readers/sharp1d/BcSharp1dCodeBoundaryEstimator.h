#pragma once

#include "base/KbVector2.h"
#include "engine/BcSymbology.h"
#include "imaging/BcScanlineSegment.h"
#include "readers/sharp1d/BcSharp1dFrameContext.h"
#include "readers/sharp1d/Waveform.h"

#include <cstdint>
#include <map>
#include <vector>

class BcISymbologyDescription;

// An edge of a start or end pattern on one scanline.
struct BcSharp1dEdgePoint {
    // Index of the candidate record in its symbology's candidate list.
    int32_t recordIndex = -1;
    // The point's coordinate along the scan direction.
    float projection = 0;
    // Sample position on the record's scanline.
    uint16_t position = 0;
    KbVector2<int> point;
    float moduleWidth = 0;
    float inkSpread = 0;
};

// Where one scanline crosses the two boundary lines of a code.
struct BcSharp1dCrossingPair {
    BcSharp1dEdgePoint startCrossing;
    BcSharp1dEdgePoint endCrossing;
    // The start crossing's coordinate across the scan direction.
    float perpendicular = 0;
    // The scanline showed a start edge near the start line and an end edge near the end line.
    bool complete = false;
};

// The averaged code region of several scanlines, read as one more scanline.
struct BcSharp1dSyntheticScanline {
    BcSymbology symbology = BcSymbology::none;
    Waveform<unsigned char> samples;
    // The code's start and end: the mean edge points on the two boundary lines.
    KbVector2<int> start;
    KbVector2<int> end;
    // Where the first scanline averaged crosses the two lines: the stretch of the
    // image that the samples' code region was taken from. When the lines are a
    // code's ends, this and start to end lie alike across its bars; when chance
    // patterns made them, only this tells where the samples lie.
    BcScanlineSegment sampled;
};

// The image point of a sample of a synthetic scanline: its samples lie on a grid
// that runs on beyond the code's start and end, which are the scanline's end points.
KbVector2<float> syntheticScanlinePoint(const BcScanline& scanline, float sample);

// Estimates, per symbology, the two boundary lines of a code from the start and
// end patterns that the detectors found on the scanlines of a location (when
// glare or a fold breaks every scanline, the start shows on many and the end on
// many others), and averages the code regions of the scanlines that cross both
// lines into synthetic scanlines. GS1 DataBar codes are never estimated.
class BcSharp1dCodeBoundaryEstimator {
public:
    BcSharp1dCodeBoundaryEstimator(const BcSharp1dFrameContext& context,
                                   const std::map<BcSymbology, const BcISymbologyDescription*>& descriptions,
                                   bool inverted);

    // Every symbology with candidates, forward records first, then reversed ones.
    void estimate();
    // Appends up to 19 synthetic scanlines for the symbology's forward or reversed records.
    void estimateFor(BcSymbology symbology, const std::vector<BcSharp1dCandidateRecord>& candidates,
                     bool forwardRecords);

    const std::vector<BcSharp1dSyntheticScanline>& syntheticScanlines() const { return syntheticScanlines_; }

private:
    const BcSharp1dFrameContext* context_;
    std::map<BcSymbology, const BcISymbologyDescription*> descriptions_;
    std::vector<BcSharp1dSyntheticScanline> syntheticScanlines_;
    bool inverted_;
};
