/*
 * Routes a segment by its shape to the column, row or general sampler. The column and row defaults
 * fall back on sampleSegment.
 */
#include "readers/sharp1d/BcIScanlineSamplingStrategy.h"

void BcIScanlineSamplingStrategy::sample(const BcScanlineSegment& segment, Waveform<unsigned char>& out) {
    if (segment.start.x == segment.end.x)
        sampleVertical(segment.start.x, segment.start.y, segment.end.y, out);
    else if (segment.start.y == segment.end.y)
        sampleHorizontal(segment.start.y, segment.start.x, segment.end.x, out);
    else
        sampleSegment(segment, out);
}

void BcIScanlineSamplingStrategy::sampleVertical(int x, int y0, int y1, Waveform<unsigned char>& out) {
    // An override of sampleSegment must not pass a column back to sample, or the calls would never
    // end.
    sampleSegment({{x, y0}, {x, y1}}, out);
}

void BcIScanlineSamplingStrategy::sampleHorizontal(int y, int x0, int x1, Waveform<unsigned char>& out) {
    sampleSegment({{x0, y}, {x1, y}}, out);
}
