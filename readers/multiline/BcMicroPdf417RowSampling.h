#pragma once

#include "base/KbVector2.h"
#include "base/Waveform.h"
#include "imaging/BcScanlineSegment.h"

#include <cstddef>
#include <vector>

class BcScanlineSamplingLinear;

// Where a scanline's samples fall along a row seen in perspective: sample i at
// origin + along s(first + step i), with s(u) = u / (scale + (1 - scale) u). A row whose
// end at u = 1 is seen at `scale` times the size of its start at u = 0 (the ratio of the
// symbol's heights there) has its modules `scale` squared as wide at that end: under
// s they fall evenly over u, so every codeword shows its modules alike, as the detector
// measures them. A scale of 1 samples evenly along the image.
struct MicroPdf417RowSampling {
    KbVector2<float> origin;
    KbVector2<float> along;
    float scale = 1;
    float first = 0;
    float step = 0;

    KbVector2<float> pointAt(float sample) const;
    // Spreads `samplesPerPixel` samples a pixel of the segment, which lies along the row,
    // over its u: from the u of its start to that of its end.
    std::size_t spreadOver(const BcScanlineSegment& segment, float samplesPerPixel);
};

// Samples scanlines along rows, each sample the mean of a band `bandWidth` pixels across
// the row: where a module is under two pixels wide, whole pixels place its edges too
// coarsely for the codewords' widths, interpolated samples finer. The band's points and
// their values are kept from scanline to scanline: a rescan samples a hundred, each of
// thousands of points.
class MicroPdf417RowSampler {
public:
    // The sampler must outlive this.
    MicroPdf417RowSampler(const BcScanlineSamplingLinear& sampler, int bandWidth)
        : sampler_(sampler), bandWidth_(bandWidth) {}

    // The scanline sampled where `sampling` places its samples; empty for a segment
    // shorter than a pixel.
    Waveform<unsigned char> samples(MicroPdf417RowSampling& sampling, const BcScanlineSegment& segment,
                                    float samplesPerPixel);
    // The segment sampled evenly every half pixel.
    Waveform<unsigned char> halfPixelSamples(const BcScanlineSegment& segment);

private:
    const BcScanlineSamplingLinear& sampler_;
    int bandWidth_;
    std::vector<KbVector2<float>> points_;
    std::vector<float> values_;
};
