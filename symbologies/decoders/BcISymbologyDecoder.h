#pragma once

#include "base/KbIAlgorithm.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class BcIBarcode;

// Turns the symbol values read off one code into a decoded barcode. Callers assign
// the symbol values (and whatever else a decoder reads), call run() and take
// barcode() when it is set. A rejected code leaves barcode() null; run() returns
// false only where a decoder's text mapping fails, and callers treat both alike.
// A decoder keeps nothing from one run to the next but its options and last result.
class BcISymbologyDecoder : public KbIAlgorithm {
public:
    // The symbol values of one code in reading order, start and stop values included
    // where the symbology reports them.
    const std::vector<int32_t>& symbolValues() const { return symbolValues_; }
    void setSymbolValues(std::vector<int32_t> values) { symbolValues_ = std::move(values); }

    // Read only by the GS1 DataBar decoders.
    const std::vector<uint64_t>& pairValues() const { return pairValues_; }
    void setPairValues(std::vector<uint64_t> values) { pairValues_ = std::move(values); }

    // The barcode of the last run, null when it decoded nothing. Callers that keep it
    // beyond the next run take their own reference.
    const std::shared_ptr<BcIBarcode>& barcode() const { return barcode_; }

    // Entry i is the character of symbol value i; empty for decoders that do not
    // map through a table.
    const std::string& characterTable() const { return characterTable_; }

    bool hasValidInput() const override { return true; }
    // After a run: true when no barcode was made, else the barcode's checksum test.
    bool hasValidParameters() const override;
    // Releases the previous barcode first, so a failed run never leaves an earlier
    // result, and keeps every exception inside: a throwing decode is a rejection.
    bool run() final;

    // True for a value that mapSymbolsToText skips: by default one outside the table.
    virtual bool isSymbolValueInvalid(int32_t value) const;

    // The characters of the values, skipping those isSymbolValueInvalid names; none
    // when a value that is not skipped lies outside the table.
    std::optional<std::string> mapSymbolsToText(std::span<const int32_t> values) const;

protected:
    explicit BcISymbologyDecoder(std::string characterTable = {}) : characterTable_(std::move(characterTable)) {}

    // True when the table holds a character for every value. Decoders reject codes
    // with any other value instead of letting the text silently lose a character.
    bool everySymbolValueInTable(std::span<const int32_t> values) const;

    // The decoding proper, run with barcode() already null.
    virtual bool decode() = 0;

    void setBarcode(std::shared_ptr<BcIBarcode> barcode) { barcode_ = std::move(barcode); }

private:
    bool isInTable(int32_t value) const { return value >= 0 && static_cast<size_t>(value) < characterTable_.size(); }

    std::vector<int32_t> symbolValues_;
    std::vector<uint64_t> pairValues_;
    std::shared_ptr<BcIBarcode> barcode_;
    std::string characterTable_;
};
