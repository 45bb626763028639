#pragma once

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTableGenerator.h"

// Code 93 rows: the start with each character, each character with the stop, and every
// character pair. A one-module bar stands for the unknown neighbour's last bar.
class BcPatternTableGeneratorCode93 : public BcPatternTableGenerator {
public:
    explicit BcPatternTableGeneratorCode93(const KbVector<int>* kernel);

    void generate(BcPatternTable& table) const override;

private:
    BcBlurrySymbologyCode93 symbology_;
    int32_t innerTrim_;
    int32_t outerTrim_;
};
