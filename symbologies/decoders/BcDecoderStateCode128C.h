/*
 * Declares the digit-pair code set both as a shared state and as a base class, whose data
 * conversion a symbology with other control values can reuse.
 */
#pragma once

#include "symbologies/decoders/BcDecoderStateCode128.h"

#include <cstdint>
#include <span>

// Code 128 code set C: pairs of digits.
class BcDecoderStateCode128C : public BcDecoderStateCode128 {
public:
    static const BcDecoderStateCode128C& instance();

protected:
    // Protected so that a derived state can pass its own largest value and go without start and
    // stop symbols.
    BcDecoderStateCode128C(int32_t maxSymbolValue, bool hasStartAndStop)
        : BcDecoderStateCode128(maxSymbolValue, hasStartAndStop) {}

    const State* handleControlSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                     const Settings& settings, Context& context) const override;
    void appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols, const Settings& settings,
                          Context& context) const override;
};
