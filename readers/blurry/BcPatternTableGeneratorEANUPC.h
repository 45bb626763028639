#pragma once

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTableGenerator.h"

#include <array>
#include <functional>

// The one table of EAN-13, EAN-8, UPC-A and UPC-E: digit pairs after the start guard, left
// and right digit triples, pairs on either side of the centre guard, pairs before the end
// guard and pairs before the UPC-E end guard. Left digits are 0..9 in code L and 10..19 in
// code G; right digits 0..9 in code R.
class BcPatternTableGeneratorEANUPC : public BcPatternTableGenerator {
public:
    explicit BcPatternTableGeneratorEANUPC(const KbVector<int>* kernel);

    void generate(BcPatternTable& table) const override;

private:
    using Digits = std::array<int16_t, 3>;
    using Draw = std::function<void(const Digits&, Waveform<unsigned char>&)>;

    // Appends an entry of choices^arity rows in loop order, the last digit running fastest.
    void renderEntry(BcPatternTable& table, int16_t choices, int arity, int32_t head, int32_t tail,
                     const Draw& draw) const;

    BcBlurrySymbologyEAN13UPCA symbology_;
    int32_t innerTrim_;
    int32_t centreTrim_;
    int32_t outerTrim_;
};
