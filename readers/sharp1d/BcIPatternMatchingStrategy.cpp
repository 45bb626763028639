/*
 * Gives matchers without a measurement of their own zero bar growth.
 */
#include "readers/sharp1d/BcIPatternMatchingStrategy.h"

float BcIPatternMatchingStrategy::computeInkSpread(const BcBinarizedWaveform&, std::size_t) { return 0.0f; }
