#pragma once

#include "readers/blurry/BcBlurKernel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BcPatternTableDerivativeCache;

// One blurred rendering of a symbol in context. The layout is also the layout of a row in a
// table file's payload, so rows are moved with bulk copies.
struct BcPatternRow {
    static constexpr int maxSamples = 80;

    std::array<int16_t, 3> values{};
    uint8_t valueCount = 0;
    uint8_t length = 0;
    std::array<uint8_t, maxSamples> samples{};

    bool operator==(const BcPatternRow& other) const;
};
static_assert(sizeof(BcPatternRow) == 88, "rows are stored byte for byte");

// The pattern table of one symbology family at one blur level: rows grouped into symbol
// entries, each entry a run of consecutive rows, plus the kernel they were blurred with.
class BcPatternTable {
public:
    uint32_t addSymbol(int32_t rowCount);
    size_t symbolCount() const { return rowCounts_.size(); }
    int32_t firstRowOf(size_t entry) const { return firstRows_[entry]; }
    int32_t rowCountOf(size_t entry) const { return rowCounts_[entry]; }

    std::vector<BcPatternRow>& rows() { return rows_; }
    const std::vector<BcPatternRow>& rows() const { return rows_; }
    const std::array<int16_t, 3>& formatNumbers() const { return formatNumbers_; }
    const BcBlurKernel& kernel() const { return kernel_; }
    void setKernel(const BcBlurKernel& kernel) { kernel_ = kernel; }
    // Works out the rows' derivatives; called once the rows are final.
    void buildDerivativeCache();
    std::shared_ptr<const BcPatternTableDerivativeCache> derivativeCache() const { return derivativeCache_; }

    // Writes a whole table file into out; digest, when given, receives the table digest
    // (MD5 of the compressed payload).
    void serialize(std::vector<uint8_t>& out, std::string* digest = nullptr) const;
    // Reads a whole table file. On failure the table is left as it was: a file whose
    // entries do not tile its rows exactly, or whose rows claim more samples or values than
    // they hold, is refused like a damaged one.
    bool deserialize(const uint8_t* bytes, size_t size, std::string* digest = nullptr);

    // The row's values joined by "_", for diagnostics.
    std::string rowName(size_t rowIndex) const;

    bool operator==(const BcPatternTable& other) const;

private:
    bool hasConsistentEntries() const;

    std::array<int16_t, 3> formatNumbers_{9, 5, 1};
    std::vector<BcPatternRow> rows_;
    std::vector<int32_t> rowCounts_;
    std::vector<int32_t> firstRows_;
    std::shared_ptr<const BcPatternTableDerivativeCache> derivativeCache_;
    BcBlurKernel kernel_;
};

// Where stage decoding stands in a list of candidate rows of a table.
struct BcPatternRowCursor {
    const BcPatternTable* table = nullptr;
    const std::vector<uint16_t>* rows = nullptr;
    int32_t position = 0;
};
