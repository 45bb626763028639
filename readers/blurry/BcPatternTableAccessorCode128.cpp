/*
 * Works out which Code 128 rows may follow the rows matched before, by computing row numbers from
 * a fixed layout of four entries. The base constructor checks that layout first, and the start and
 * stop lists are then read from the accepted table. Later positions turn the previous rows into
 * distinct keys, and each key in range selects its own row or block of rows.
 */
#include "readers/blurry/BcPatternTableAccessorCode128.h"

#include "readers/blurry/BcPatternTable.h"

#include <set>

namespace {
constexpr int32_t starts = 3;
constexpr int32_t characters = 103;
// The order matches the sizes given to withLayout, which puts the first rows at 0, 3, 312 and 415.
enum Entry { startEntry, startPairEntry, stopEntry, pairEntry };
}  // namespace

BcPatternTableAccessorCode128::BcPatternTableAccessorCode128(std::shared_ptr<const BcPatternTable> table,
                                                             int32_t symbology)
    : BcIPatternTableAccessor(withLayout(std::move(table), {starts, starts * characters, characters,
                                                             characters * characters}),
                              symbology),
      startRows_(getPatternRow(startEntry)), endRows_(getPatternRow(stopEntry)) {}

BcPatternRowList BcPatternTableAccessorCode128::candidateRows(const BcPatternPositionContext& context,
                                                              const BcPatternRowList& previousRows) const {
    if (!table_)
        return {};
    if (context.isFirst())
        return startRows_;

    // After the start the rows themselves say which start code opened the code: the start
    // rows are the table's first rows, in start code order.
    std::vector<int16_t> keys;
    if (context.position == 1 && !context.isLast()) {
        const std::set<int16_t> startCodes(previousRows.begin(), previousRows.end());
        keys.assign(startCodes.begin(), startCodes.end());
    } else {
        keys = distinctValues(previousRows, 1);
    }

    BcPatternRowList rows;
    for (const int16_t key : keys) {
        if (context.isLast()) {
            if (key >= 0 && key < characters)
                rows.push_back(static_cast<uint16_t>(table_->firstRowOf(stopEntry) + key));
            continue;
        }
        const bool afterStart = context.position == 1;
        if (key < 0 || key >= (afterStart ? starts : characters))
            continue;
        // Each key owns 103 consecutive rows. After the start, key 1 gives rows 106 to 208;
        // between symbols, key 2 gives 621 to 723.
        const int32_t first = table_->firstRowOf(afterStart ? startPairEntry : pairEntry) + key * characters;
        for (int32_t j = 0; j < characters; ++j)
            rows.push_back(static_cast<uint16_t>(first + j));
    }
    return rows;
}
