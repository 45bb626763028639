#pragma once

#include "base/KbVector2.h"
#include "readers/sharp1d/BcIBinarizeWaveform.h"

// Whitens the parts of a scanline outside the band between two rays (the
// code's start and end edges, say) and lets an inner binarizer do the rest.
class BcBinarizeWaveformInsideBoundingRays : public BcIBinarizeWaveform {
public:
    struct Ray {
        KbVector2<float> origin{1.0f, 1.0f};
        KbVector2<float> direction{0.70710677f, 0.70710677f};
    };

    // The inner binarizer is not owned and must outlive this one.
    explicit BcBinarizeWaveformInsideBoundingRays(BcIBinarizeWaveform* inner) : inner_(inner) {}

    // False, leaving `out` alone, when a ray does not cross the scanline's line.
    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;
    void reset() override;
    std::string name() const override { return "inside-bounding-rays"; }

    void setRays(const Ray& rayA, const Ray& rayB);
    // The image points of the scanline's first and last sample.
    void setSegment(KbVector2<int> start, KbVector2<int> end);
    // False for parallel rays on one line or with one origin, or an empty segment.
    bool hasValidGeometry() const;

private:
    BcIBinarizeWaveform* inner_;
    Ray rayA_;
    Ray rayB_;
    KbVector2<int> segmentStart_{0, 0};
    KbVector2<int> segmentEnd_{0, 0};
    Waveform<unsigned char> copy_;
};
