#pragma once

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTableGenerator.h"

// Code 128 rows: each start character alone and with every character, every character
// with the stop, and every character pair.
class BcPatternTableGeneratorCode128 : public BcPatternTableGenerator {
public:
    explicit BcPatternTableGeneratorCode128(const KbVector<int>* kernel);

    void generate(BcPatternTable& table) const override;

private:
    BcBlurrySymbologyCode128 symbology_;
    int32_t innerTrim_;
    int32_t outerTrim_;
};
