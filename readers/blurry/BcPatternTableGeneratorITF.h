#pragma once

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTableGenerator.h"

// ITF rows over digit pairs v = 0..99 (bars from v / 10, spaces from v % 10): the start
// with each pair, each pair with the stop, and every two neighbouring pairs.
class BcPatternTableGeneratorITF : public BcPatternTableGenerator {
public:
    static constexpr float wideRatio = 2.5f;

    explicit BcPatternTableGeneratorITF(const KbVector<int>* kernel);

    void generate(BcPatternTable& table) const override;

private:
    void appendPair(int16_t pair, Waveform<unsigned char>& waveform) const;

    BcBlurrySymbologyITF symbology_;
    int32_t innerTrim_;
    int32_t outerTrim_;
};
