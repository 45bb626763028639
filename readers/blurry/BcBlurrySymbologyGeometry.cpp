/*
 * Holds the geometry shared by the symbologies: it copies their parameters into the base's fields
 * and converts modules to samples. The EAN helpers lay out both EAN variants from the number of
 * digits in a half.
 */
#include "readers/blurry/BcBlurrySymbologyGeometry.h"

#include <algorithm>
#include <cmath>

BcBlurrySymbologyGeometry::BcBlurrySymbologyGeometry(uint32_t symbology, const Parameters& parameters)
    : BcIBlurrySymbology(symbology) {
    minSymbolIndex_ = parameters.minIndex;
    maxSymbolIndex_ = parameters.maxIndex;
    lowerIndexLimit_ = parameters.lowerIndexLimit;
    upperIndexLimit_ = parameters.upperIndexLimit;
    parameter_ = parameters.sadKeep;
    secondParameter_ = parameters.correlationKeep;
    tuning_.t1 = parameters.samplesPerModule;
    tuning_.t3 = parameters.maxMatchDistance;
    tuning_.t4 = parameters.fineMatchModules;
    tuning_.t5 = parameters.fineMatchBefore;
    tuning_.t6 = parameters.fineMatchAfter;
    tuning_.t7 = parameters.levelChoicePosition;
    setAdmissibleSymbolCounts(parameters.minIndex, parameters.maxIndex);
}

int32_t BcBlurrySymbologyGeometry::startVariantCount(const BcIPatternTableAccessor&, bool) const { return 1; }

bool BcBlurrySymbologyGeometry::fitsWaveform(int32_t length, int32_t count) const {
    const int32_t modules = totalSamples(count) / samplesPerModule();
    // The integer division drops any half module, so 102.5 modules count as 102; t2 is the least
    // waveform length per module.
    return static_cast<float>(length) >= static_cast<float>(modules) * tuning_.t2;
}

int32_t BcBlurrySymbologyGeometry::rounded(double modules) const {
    // Halves round away from zero: 48.5 modules at 3 samples are 145.5, giving 146, where
    // truncated would give 145.
    return static_cast<int32_t>(std::lround(samplesPerModule() * modules));
}

int32_t BcBlurrySymbologyGeometry::truncated(double modules) const {
    return static_cast<int32_t>(samplesPerModule() * modules);
}

int32_t BcBlurrySymbologyGeometry::windowEnd(int32_t start, double modules, int32_t count) const {
    // Clamped so that a window never runs past the resampled code.
    return std::max(0, std::min(totalSamples(count), start + truncated(modules)));
}

int32_t BcBlurrySymbologyGeometry::eanPositionStart(int32_t position, int32_t halfDigits) const {
    if (position == 0)
        return 0;
    if (position < halfDigits)
        return rounded(7 * position - 1);
    // The right half lies beyond the centre guard. Its first window starts mid-guard, at module
    // 48.5 for six digits; the later ones start 5 modules before their digit.
    return rounded(7 * position + (position == halfDigits ? 6.5 : 4));
}

int32_t BcBlurrySymbologyGeometry::eanPositionEnd(int32_t position, int32_t count, int32_t halfDigits) const {
    const bool outer = position == 0 || position == 2 * halfDigits - 1;
    const bool centre = position == halfDigits - 1 || position == halfDigits;
    // Inner windows hold 5 modules on each side of a 7-module digit; outer ones stop at the code's
    // margin and centre ones mid-guard.
    const double modules = outer ? 16 : centre ? 14.5 : 17;
    return windowEnd(eanPositionStart(position, halfDigits), modules, count);
}
