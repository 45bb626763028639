#pragma once

#include "readers/blurry/BcIPatternTableAccessor.h"

#include <span>
#include <vector>

// The one table layout of EAN-13, UPC-A, EAN-8 and UPC-E. A code is read as a fixed
// sequence of windows, each a digit with its neighbours, so that the digits two windows
// share chain them together. Left digits are 0..9 (L) and 10..19 (G), right digits 0..9.
// Every EAN/UPC table has the same row indices, so the whole-entry lists are taken once
// per process from the first table seen.
class BcPatternTableAccessorEAN13UPCA : public BcIPatternTableAccessor {
public:
    BcPatternTableAccessorEAN13UPCA(std::shared_ptr<const BcPatternTable> table, int32_t symbology);

    const BcPatternRowList& startRows() const override;
    const BcPatternRowList& endRows() const override;
    const BcPatternRowList& fixedRows(const BcPatternPositionContext&) const override { return emptyRowList(); }
    BcPatternRowList candidateRows(const BcPatternPositionContext& context,
                                   const BcPatternRowList& previousRows) const override;
    // The text holds the 13 digits.
    std::optional<Waveform<unsigned char>> expectedPattern(int32_t position, int32_t symbolCount,
                                                           const std::string& text) const override;

    // Where a window's rows come from: the start rows, a whole entry, or the rows that
    // continue a previous row's value 0 or value 1.
    enum class Source : uint8_t { startRows, wholeEntry, afterValue0, afterValue1 };
    // A window of digitCount digits from firstDigit (1-based) in entry; its row offset is
    // the digits read in base radix.
    struct Window {
        uint8_t entry;
        uint8_t firstDigit;
        uint8_t digitCount;
        uint8_t radix;
        Source source;
    };

protected:
    BcPatternTableAccessorEAN13UPCA(std::shared_ptr<const BcPatternTable> table, int32_t symbology,
                                    std::span<const Window> windows, bool leftDigitsOnly);

    // The digit values of a text, G digits plus 10; none for a text of another form.
    virtual std::optional<std::vector<int32_t>> digitValues(const std::string& text) const;

private:
    std::span<const Window> windows_;
    bool leftDigitsOnly_;
};

// EAN-8: left digits are always L.
class BcPatternTableAccessorEAN8 : public BcPatternTableAccessorEAN13UPCA {
public:
    BcPatternTableAccessorEAN8(std::shared_ptr<const BcPatternTable> table, int32_t symbology);
    const BcPatternRowList& startRows() const override;

protected:
    std::optional<std::vector<int32_t>> digitValues(const std::string& text) const override;
};

// UPC-E: six digits whose parity carries number system and check digit, then its own end
// guard.
class BcPatternTableAccessorUPCE : public BcPatternTableAccessorEAN13UPCA {
public:
    BcPatternTableAccessorUPCE(std::shared_ptr<const BcPatternTable> table, int32_t symbology);
    const BcPatternRowList& endRows() const override;

protected:
    // The text holds number system, the six digits and the check digit.
    std::optional<std::vector<int32_t>> digitValues(const std::string& text) const override;
};
