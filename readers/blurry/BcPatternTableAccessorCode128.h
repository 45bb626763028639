#pragma once

#include "readers/blurry/BcIPatternTableAccessor.h"

// Code 128 tables: start codes, start code with first symbol, symbol with stop, and every
// symbol pair.
class BcPatternTableAccessorCode128 : public BcIPatternTableAccessor {
public:
    BcPatternTableAccessorCode128(std::shared_ptr<const BcPatternTable> table, int32_t symbology);

    const BcPatternRowList& startRows() const override { return startRows_; }
    const BcPatternRowList& endRows() const override { return endRows_; }
    const BcPatternRowList& fixedRows(const BcPatternPositionContext&) const override { return emptyRowList(); }
    BcPatternRowList candidateRows(const BcPatternPositionContext& context,
                                   const BcPatternRowList& previousRows) const override;
    // Code 128 texts do not say which code sets rendered them.
    std::optional<Waveform<unsigned char>> expectedPattern(int32_t, int32_t, const std::string&) const override {
        return std::nullopt;
    }

private:
    BcPatternRowList startRows_;
    BcPatternRowList endRows_;
};
