#pragma once

#include "base/Waveform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BcPatternTable;

// Indices of pattern-table rows, in the order the matcher tries them.
using BcPatternRowList = std::vector<uint16_t>;

// The code position being matched: blur level, 0-based position and number of positions.
struct BcPatternPositionContext {
    int32_t level = 0;
    int32_t position = 0;
    int32_t symbolCount = 0;

    bool isFirst() const { return position == 0; }
    bool isLast() const { return position + 1 == symbolCount; }
};

// What a symbology's pattern-table layout means to the blurry decoder: which rows open and
// close a code, and which rows may stand at a position given the rows that matched before
// it. Rows are found by index arithmetic on the layout, never by searching the table. An
// accessor without a table (or over a table of another layout) answers with empty lists.
class BcIPatternTableAccessor {
public:
    BcIPatternTableAccessor(std::shared_ptr<const BcPatternTable> table, int32_t symbology)
        : table_(std::move(table)), symbology_(symbology) {}
    virtual ~BcIPatternTableAccessor() = default;

    virtual const BcPatternRowList& startRows() const = 0;
    virtual const BcPatternRowList& endRows() const = 0;
    // The rows a position takes whatever its neighbours matched.
    virtual const BcPatternRowList& fixedRows(const BcPatternPositionContext& context) const = 0;
    virtual BcPatternRowList candidateRows(const BcPatternPositionContext& context,
                                           const BcPatternRowList& previousRows) const = 0;
    // The pattern that the text renders at the position; none where the text cannot fill it.
    virtual std::optional<Waveform<unsigned char>> expectedPattern(int32_t position, int32_t symbolCount,
                                                                   const std::string& text) const = 0;

    // Every row of one entry of the table, in order; empty without a table or entry.
    BcPatternRowList getPatternRow(int32_t entry) const;

    const std::shared_ptr<const BcPatternTable>& table() const { return table_; }
    int32_t symbology() const { return symbology_; }

    // The list returned where there is nothing to answer.
    static const BcPatternRowList& emptyRowList();

protected:
    // The distinct values at valueIndex (0 or 1) of the given rows, ascending; rows outside
    // the table are ignored.
    std::vector<int16_t> distinctValues(const BcPatternRowList& rows, int valueIndex) const;
    // The pattern of the row at offset in the entry, when both exist.
    std::optional<Waveform<unsigned char>> rowPattern(int32_t entry, int32_t offset) const;
    // The table when it has exactly these entry sizes, else none: a table of another layout
    // would send the index arithmetic outside its rows.
    static std::shared_ptr<const BcPatternTable> withLayout(std::shared_ptr<const BcPatternTable> table,
                                                            const std::vector<int32_t>& rowCounts);

    std::shared_ptr<const BcPatternTable> table_;
    int32_t symbology_;
};
