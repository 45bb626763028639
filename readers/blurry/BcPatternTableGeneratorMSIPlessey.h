#pragma once

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTableGenerator.h"

// MSI Plessey rows: the start with each digit, each digit with the stop, and every digit pair.
class BcPatternTableGeneratorMSIPlessey : public BcPatternTableGenerator {
public:
    explicit BcPatternTableGeneratorMSIPlessey(const KbVector<int>* kernel);

    void generate(BcPatternTable& table) const override;

private:
    BcBlurrySymbologyMSIPlessey symbology_;
    int32_t innerTrim_;
    int32_t outerTrim_;
};
