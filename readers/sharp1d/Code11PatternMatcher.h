/*
 * Sets the bounds on wide elements that turn the general non-constant-width matcher into one for
 * Code 11 characters.
 */
#pragma once

#include "readers/sharp1d/BcPatternMatchingNonConstantWidth.h"

// Code 11 characters: one or two wide elements.
class Code11PatternMatcher : public BcPatternMatchingNonConstantWidth {
public:
    using BcPatternMatchingNonConstantWidth::BcPatternMatchingNonConstantWidth;

    unsigned char maxWideElements() const override { return 2; }
    unsigned char minWideElements() const override { return 1; }
};
