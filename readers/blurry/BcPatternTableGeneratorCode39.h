#pragma once

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTableGenerator.h"

// Code 39 rows: the start with each character, each character with the stop, and every
// character pair, each character between its inter-character gaps. A bar stands for the
// unknown neighbour's edge bar.
class BcPatternTableGeneratorCode39 : public BcPatternTableGenerator {
public:
    static constexpr float wideRatio = 2.5f;
    static constexpr float gapModules = 1.0f;
    static constexpr int32_t barModules = 1;

    explicit BcPatternTableGeneratorCode39(const KbVector<int>* kernel);

    void generate(BcPatternTable& table) const override;

private:
    BcBlurrySymbologyCode39 symbology_;
    int32_t innerTrim_;
    int32_t outerTrim_;
};
