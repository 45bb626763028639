#pragma once

#include "imaging/BcScanlineSegment.h"
#include "readers/sharp1d/Waveform.h"

// Turns a segment into one sample per pixel step along it.
class BcIScanlineSamplingStrategy {
public:
    virtual ~BcIScanlineSamplingStrategy() = default;

    // Columns and rows go to their own routines; a segment of one point is a column.
    void sample(const BcScanlineSegment& segment, Waveform<unsigned char>& out);

    virtual void sampleVertical(int x, int y0, int y1, Waveform<unsigned char>& out);
    virtual void sampleHorizontal(int y, int x0, int x1, Waveform<unsigned char>& out);
    virtual void sampleSegment(const BcScanlineSegment& segment, Waveform<unsigned char>& out) = 0;
};
