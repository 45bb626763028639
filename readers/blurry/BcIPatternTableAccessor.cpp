/*
 * Answers the layout questions that the symbology accessors share, turning an entry number and an
 * offset into row numbers or samples of a pattern table. A derived accessor passes its table
 * through withLayout while constructing, and an unfit table becomes null there. The row lookups
 * here test for that null and for the entry bounds before indexing, so they answer with nothing
 * instead of reading outside the rows.
 */
#include "readers/blurry/BcIPatternTableAccessor.h"

#include "readers/blurry/BcPatternTable.h"

#include <set>

BcPatternRowList BcIPatternTableAccessor::getPatternRow(int32_t entry) const {
    if (!table_ || entry < 0 || static_cast<size_t>(entry) >= table_->symbolCount())
        return {};
    BcPatternRowList rows(static_cast<size_t>(table_->rowCountOf(static_cast<size_t>(entry))));
    const int32_t first = table_->firstRowOf(static_cast<size_t>(entry));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint16_t>(first + static_cast<int32_t>(i));
    return rows;
}

const BcPatternRowList& BcIPatternTableAccessor::emptyRowList() {
    // Allocated once and never freed, so the reference stays valid even while other statics are
    // destroyed at exit.
    static const BcPatternRowList& empty = *new BcPatternRowList;
    return empty;
}

std::vector<int16_t> BcIPatternTableAccessor::distinctValues(const BcPatternRowList& rows, int valueIndex) const {
    if (!table_)
        return {};
    // The set drops duplicates and sorts, so values 7, 3, 7 come back as 3, 7.
    std::set<int16_t> values;
    for (const uint16_t row : rows)
        if (row < table_->rows().size())
            values.insert(table_->rows()[row].values[static_cast<size_t>(valueIndex)]);
    return {values.begin(), values.end()};
}

std::optional<Waveform<unsigned char>> BcIPatternTableAccessor::rowPattern(int32_t entry, int32_t offset) const {
    if (!table_ || entry < 0 || static_cast<size_t>(entry) >= table_->symbolCount() || offset < 0 ||
        offset >= table_->rowCountOf(static_cast<size_t>(entry)))
        return std::nullopt;
    const auto& row = table_->rows()[static_cast<size_t>(table_->firstRowOf(static_cast<size_t>(entry)) + offset)];
    Waveform<unsigned char> pattern(row.length);
    for (size_t i = 0; i < row.length; ++i)
        pattern[i] = row.samples[i];
    return pattern;
}

std::shared_ptr<const BcPatternTable> BcIPatternTableAccessor::withLayout(std::shared_ptr<const BcPatternTable> table,
                                                                        const std::vector<int32_t>& rowCounts) {
    if (!table || table->symbolCount() != rowCounts.size())
        return nullptr;
    for (size_t i = 0; i < rowCounts.size(); ++i)
        if (table->rowCountOf(i) != rowCounts[i])
            return nullptr;
    return table;
}
