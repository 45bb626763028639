#pragma once

#include "base/KbIImage.h"
#include "base/KbImageGray8U.h"
#include "base/KbMatrix.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <complex>

// The two-dimensional spectrum of an image region padded with zeros to powers of
// two, gray levels scaled to 0..1. Centred, the zero frequency sits at
// (rows / 2, columns / 2).
struct KbImageSpectrum {
    KbMatrix<std::complex<float>> spectrum;
    bool centred = false;
};

// What kbFindDominantFrequencies reads; it clamps the periods into [0, side].
struct KbDominantFrequencyParameters {
    float penaltyWeight = 0.0f;    // weight of unequal frequency lengths in choosing a pair
    float minPeriod = 0.0f;        // pixels
    float maxPeriod = 0.0f;        // pixels
    float angleTolerance = 10.0f;  // degrees from perpendicular
};

// The two strongest, roughly perpendicular periodic patterns of a region.
struct KbDominantFrequencies {
    KbVector2<float> direction1, direction2;  // unit vectors across the pattern's stripes
    float period1 = 0.0f, period2 = 0.0f;      // pixels along the directions
    float strength1 = 0.0f, strength2 = 0.0f;  // twice the summed magnitude of a frequency and its mirror
    float phase1 = 0.0f, phase2 = 0.0f;        // offsets in pixels along the directions
    bool valid = false;
};

void kbFftImage(const KbIImage& image, bool centre, KbImageSpectrum& spectrum);
// The region is clipped to the image; an empty one gives an empty spectrum.
void kbFftImageRegion(const KbIImage& image, bool centre, const KbRectangle<int>& region, KbImageSpectrum& spectrum);
// The real part of the inverse transform, times 255, rounded and clamped, into
// an image of the spectrum's size (replaced when it has another size).
void kbInverseFftToImage(const KbImageSpectrum& spectrum, KbImageGray8U& image);
// Invalid for a region whose padded spectrum is not square or smaller than 4 x 4,
// and when no pair among the four strongest frequencies is within the angle
// tolerance of perpendicular.
KbDominantFrequencies kbFindDominantFrequencies(KbDominantFrequencyParameters& parameters, const KbIImage& image,
                                                const KbRectangle<int>& region);
