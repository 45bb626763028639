#pragma once

#include "readers/blurry/BcIPatternTableAccessor.h"

// Tables of start and symbol, symbol and stop, and every symbol pair, with one value per
// symbol of the alphabet: Code 39, Code 93, ITF (digit pairs) and MSI Plessey (digits).
class BcPatternTableAccessorPairs : public BcIPatternTableAccessor {
public:
    const BcPatternRowList& startRows() const override { return startRows_; }
    const BcPatternRowList& endRows() const override { return endRows_; }
    const BcPatternRowList& fixedRows(const BcPatternPositionContext&) const override { return emptyRowList(); }
    BcPatternRowList candidateRows(const BcPatternPositionContext& context,
                                   const BcPatternRowList& previousRows) const override;

protected:
    enum Entry { startEntry, stopEntry, pairEntry };

    // stopFollowsSymbol: the stop row depends on the symbol before it, so the last position
    // narrows to the previous values instead of taking every stop row.
    BcPatternTableAccessorPairs(std::shared_ptr<const BcPatternTable> table, int32_t symbology, int32_t values,
                                bool stopFollowsSymbol);

    // The pattern of a row given by its entry and the values it renders; none when a value
    // is missing (negative) or outside the alphabet.
    std::optional<Waveform<unsigned char>> pairPattern(Entry entry, int32_t first, int32_t second = 0) const;

    int32_t values_;

private:
    bool stopFollowsSymbol_;
    BcPatternRowList startRows_;
    BcPatternRowList endRows_;
};

// Code 39 and Code 93 texts: the characters between start and stop.
class BcPatternTableAccessorCode39 : public BcPatternTableAccessorPairs {
public:
    BcPatternTableAccessorCode39(std::shared_ptr<const BcPatternTable> table, int32_t symbology);
    std::optional<Waveform<unsigned char>> expectedPattern(int32_t position, int32_t symbolCount,
                                                           const std::string& text) const override;
};

class BcPatternTableAccessorCode93 : public BcPatternTableAccessorPairs {
public:
    BcPatternTableAccessorCode93(std::shared_ptr<const BcPatternTable> table, int32_t symbology);
    std::optional<Waveform<unsigned char>> expectedPattern(int32_t position, int32_t symbolCount,
                                                           const std::string& text) const override;
};

// ITF texts are digit strings read in pairs; the start and stop rows are the only ones
// the first and last positions can take.
class BcPatternTableAccessorITF : public BcPatternTableAccessorPairs {
public:
    BcPatternTableAccessorITF(std::shared_ptr<const BcPatternTable> table, int32_t symbology);
    const BcPatternRowList& fixedRows(const BcPatternPositionContext& context) const override;
    std::optional<Waveform<unsigned char>> expectedPattern(int32_t position, int32_t symbolCount,
                                                           const std::string& text) const override;
};

class BcPatternTableAccessorMSIPlessey : public BcPatternTableAccessorPairs {
public:
    BcPatternTableAccessorMSIPlessey(std::shared_ptr<const BcPatternTable> table, int32_t symbology);
    std::optional<Waveform<unsigned char>> expectedPattern(int32_t position, int32_t symbolCount,
                                                           const std::string& text) const override;
};
