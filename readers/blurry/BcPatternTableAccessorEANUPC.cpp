/*
 * Finds the rows that fit each position of an EAN or UPC code, both from the rows matched before
 * and from a known text. One algorithm is driven by a list of windows per symbology, indexed by
 * position; a window names a table entry, the digits it covers and where its first digit comes
 * from. Candidates extend the values of the previous rows, while expected patterns are looked up
 * from the digits of the text. The start, end and after-centre lists are shared between accessors
 * and filled by the first one built with a table of the right layout.
 */
#include "readers/blurry/BcPatternTableAccessorEANUPC.h"

#include "readers/blurry/BcPatternTable.h"
#include "symbologies/descriptions/BcSymbologyDescriptionEAN13UPCA.h"
#include "symbologies/descriptions/BcSymbologyDescriptionUPCE.h"

#include <algorithm>
#include <mutex>

namespace {

using Window = BcPatternTableAccessorEAN13UPCA::Window;
using Source = BcPatternTableAccessorEAN13UPCA::Source;

// The order is that of the sizes passed to withLayout: 400, 8000, 400, 100, 1000, 100 and 400
// rows, so the entries begin at rows 0, 400, 8400, 8800, 8900, 9900 and 10000.
enum Entry { startPairEntry, leftTripleEntry, centrePairEntry, rightPairEntry, rightTripleEntry, endPairEntry,
             upceEndPairEntry };
// Values 0 to 9 are a digit in its L code, 10 to 19 the same digit in its G code; 17 is a 7 in G.
constexpr int32_t leftValues = 20;
constexpr int32_t rightValues = 10;
constexpr int32_t lCodeValues = 10;

// A window gives the entry, first digit, digit count, values per digit and source of the first
// digit. Position 1 covers digits 1 to 3 after a row of digits 1 and 2, so its first digit is
// value 0 of that row. Position 2 covers digits 2 to 4 after a row of digits 1 to 3 and therefore
// takes value 1.
constexpr Window ean13Windows[] = {
    {startPairEntry, 1, 2, 20, Source::startRows},      {leftTripleEntry, 1, 3, 20, Source::afterValue0},
    {leftTripleEntry, 2, 3, 20, Source::afterValue1},   {leftTripleEntry, 3, 3, 20, Source::afterValue1},
    {leftTripleEntry, 4, 3, 20, Source::afterValue1},   {centrePairEntry, 5, 2, 20, Source::afterValue1},
    {rightPairEntry, 7, 2, 10, Source::wholeEntry},     {rightTripleEntry, 7, 3, 10, Source::afterValue0},
    {rightTripleEntry, 8, 3, 10, Source::afterValue1},  {rightTripleEntry, 9, 3, 10, Source::afterValue1},
    {rightTripleEntry, 10, 3, 10, Source::afterValue1}, {endPairEntry, 11, 2, 10, Source::afterValue1},
};

constexpr Window ean8Windows[] = {
    {startPairEntry, 1, 2, 20, Source::startRows},     {leftTripleEntry, 1, 3, 20, Source::afterValue0},
    {leftTripleEntry, 2, 3, 20, Source::afterValue1},  {centrePairEntry, 3, 2, 20, Source::afterValue1},
    {rightPairEntry, 5, 2, 10, Source::wholeEntry},    {rightTripleEntry, 5, 3, 10, Source::afterValue0},
    {rightTripleEntry, 6, 3, 10, Source::afterValue1}, {endPairEntry, 7, 2, 10, Source::afterValue1},
};

// The six digits take 20 values each, so the code closes with an end entry of its own instead of a
// right-half pair.
constexpr Window upceWindows[] = {
    {startPairEntry, 1, 2, 20, Source::startRows},    {leftTripleEntry, 1, 3, 20, Source::afterValue0},
    {leftTripleEntry, 2, 3, 20, Source::afterValue1}, {leftTripleEntry, 3, 3, 20, Source::afterValue1},
    {leftTripleEntry, 4, 3, 20, Source::afterValue1}, {upceEndPairEntry, 5, 2, 20, Source::afterValue1},
};

// Every EAN/UPC table shares these lists. They are filled once, under a lock so that
// accessors may be built on more than one thread; once filled they never change.
struct SharedLists {
    std::mutex mutex;
    BcPatternRowList startRows;
    BcPatternRowList afterCentreRows;
    BcPatternRowList endRows;
    BcPatternRowList ean8StartRows;
    BcPatternRowList upceEndRows;
};

SharedLists& sharedLists() {
    // Never destroyed, so references handed out stay valid at exit. The language makes this
    // initialization thread-safe, so the mutex exists before anyone locks it.
    static SharedLists& lists = *new SharedLists;
    return lists;
}

int32_t power(int32_t base, int32_t exponent) {
    int32_t result = 1;
    while (exponent-- > 0)
        result *= base;
    return result;
}

std::optional<std::vector<int32_t>> plainDigits(const std::string& text, size_t length) {
    if (text.size() != length || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::vector<int32_t> digits;
    for (const char c : text)
        digits.push_back(c - '0');
    return digits;
}

}  // namespace

BcPatternTableAccessorEAN13UPCA::BcPatternTableAccessorEAN13UPCA(std::shared_ptr<const BcPatternTable> table,
                                                                 int32_t symbology)
    : BcPatternTableAccessorEAN13UPCA(std::move(table), symbology, ean13Windows, false) {}

BcPatternTableAccessorEAN13UPCA::BcPatternTableAccessorEAN13UPCA(std::shared_ptr<const BcPatternTable> table,
                                                                 int32_t symbology, std::span<const Window> windows,
                                                                 bool leftDigitsOnly)
    : BcIPatternTableAccessor(withLayout(std::move(table), {leftValues * leftValues, power(leftValues, 3),
                                                             leftValues * leftValues, rightValues * rightValues,
                                                             power(rightValues, 3), rightValues * rightValues,
                                                             leftValues * leftValues}),
                              symbology),
      windows_(windows), leftDigitsOnly_(leftDigitsOnly) {
    if (!table_)
        return;
    auto& lists = sharedLists();
    // startRows doubles as the mark that the lists are filled: the layout check guarantees it 400
    // rows, so it is empty only before the first fill.
    const std::lock_guard lock(lists.mutex);
    // Accessors are made for every frame; the lists are the same for every table.
    if (!lists.startRows.empty())
        return;
    lists.startRows = getPatternRow(startPairEntry);
    lists.afterCentreRows = getPatternRow(rightPairEntry);
    lists.endRows = getPatternRow(endPairEntry);
    lists.upceEndRows = getPatternRow(upceEndPairEntry);
    // EAN-8 has no G digits on the left, so only rows with values below 10 may start it. All three
    // values are tested; a third one left at its default 0 passes.
    BcPatternRowList lCodeStarts;
    for (const uint16_t row : lists.startRows) {
        const auto& values = table_->rows()[row].values;
        if (std::all_of(values.begin(), values.end(), [](int16_t value) { return value < lCodeValues; }))
            lCodeStarts.push_back(row);
    }
    lists.ean8StartRows = std::move(lCodeStarts);
}

const BcPatternRowList& BcPatternTableAccessorEAN13UPCA::startRows() const { return sharedLists().startRows; }

const BcPatternRowList& BcPatternTableAccessorEAN13UPCA::endRows() const { return sharedLists().endRows; }

BcPatternRowList BcPatternTableAccessorEAN13UPCA::candidateRows(const BcPatternPositionContext& context,
                                                                const BcPatternRowList& previousRows) const {
    if (!table_ || context.position < 0 || static_cast<size_t>(context.position) >= windows_.size())
        return {};
    const Window& window = windows_[static_cast<size_t>(context.position)];
    // A virtual call, so an EAN-8 accessor gets its shorter list here.
    if (window.source == Source::startRows)
        return startRows();
    // The centre guard separates the halves, so the previous rows say nothing about this window
    // and are ignored.
    if (window.source == Source::wholeEntry)
        return sharedLists().afterCentreRows;

    // The previous value fixes the window's first digit; the others run over their digits,
    // L digits only where G cannot occur, with the table's strides kept.
    const int32_t fanOut = window.radix;
    const int32_t stride = window.digitCount == 3 ? window.radix : 1;
    const int32_t fanOutKept = leftDigitsOnly_ ? std::min(fanOut, lCodeValues) : fanOut;
    const int32_t strideKept = leftDigitsOnly_ ? std::min(stride, lCodeValues) : stride;
    const int32_t entryFirst = table_->firstRowOf(window.entry);
    BcPatternRowList rows;
    for (const int16_t value : distinctValues(previousRows, window.source == Source::afterValue0 ? 0 : 1)) {
        if (value < 0 || value >= window.radix)
            continue;
        // In the left triple entry, value 3 selects rows 1600 to 1999. With L digits only, j and k
        // stop at 9 but the stride stays 20, so the rows are 1600 to 1609, 1620 to 1629 and so on
        // up to 1789.
        for (int32_t j = 0; j < fanOutKept; ++j)
            for (int32_t k = 0; k < strideKept; ++k)
                rows.push_back(static_cast<uint16_t>(entryFirst + value * fanOut * stride + j * stride + k));
    }
    return rows;
}

std::optional<Waveform<unsigned char>> BcPatternTableAccessorEAN13UPCA::expectedPattern(int32_t position, int32_t,
                                                                                        const std::string& text) const {
    if (position < 0 || static_cast<size_t>(position) >= windows_.size())
        return std::nullopt;
    const auto digits = digitValues(text);
    if (!digits)
        return std::nullopt;
    const Window& window = windows_[static_cast<size_t>(position)];
    int32_t offset = 0;
    // Reads the window's digits as one number in base radix: values 5 and 13 with radix 20 give 5
    // * 20 + 13 = 113, the offset of that pair in its entry.
    for (int32_t i = 0; i < window.digitCount; ++i)
        offset = offset * window.radix + (*digits)[static_cast<size_t>(window.firstDigit + i)];
    return rowPattern(window.entry, offset);
}

// Index 0 holds the leading digit; the twelve encoded digits follow.
std::optional<std::vector<int32_t>> BcPatternTableAccessorEAN13UPCA::digitValues(const std::string& text) const {
    auto digits = plainDigits(text, 13);
    if (!digits)
        return std::nullopt;
    static const BcSymbologyDescriptionEAN13UPCA& description = *new BcSymbologyDescriptionEAN13UPCA;
    // The leading digit has no bars of its own; it selects the parity pattern. A mark of 2 at
    // parity index 2 turns a 7 at digit index 3 into 17, its G form.
    const auto& parity = description.parityPatterns()[static_cast<size_t>((*digits)[0])];
    for (size_t i = 0; i < parity.size(); ++i)
        if (parity[i] == 2)
            (*digits)[i + 1] += lCodeValues;
    return digits;
}

BcPatternTableAccessorEAN8::BcPatternTableAccessorEAN8(std::shared_ptr<const BcPatternTable> table,
                                                       int32_t symbology)
    : BcPatternTableAccessorEAN13UPCA(std::move(table), symbology, ean8Windows, true) {}

const BcPatternRowList& BcPatternTableAccessorEAN8::startRows() const { return sharedLists().ean8StartRows; }

// Index 0 is unused so that digit d sits at index d, as in the thirteen-digit form.
std::optional<std::vector<int32_t>> BcPatternTableAccessorEAN8::digitValues(const std::string& text) const {
    auto digits = plainDigits(text, 8);
    if (digits)
        digits->insert(digits->begin(), 0);
    return digits;
}

BcPatternTableAccessorUPCE::BcPatternTableAccessorUPCE(std::shared_ptr<const BcPatternTable> table,
                                                       int32_t symbology)
    : BcPatternTableAccessorEAN13UPCA(std::move(table), symbology, upceWindows, false) {}

const BcPatternRowList& BcPatternTableAccessorUPCE::endRows() const { return sharedLists().upceEndRows; }

// Index 0 holds the number system, 1 to 6 the digits, 7 the check digit.
std::optional<std::vector<int32_t>> BcPatternTableAccessorUPCE::digitValues(const std::string& text) const {
    auto digits = plainDigits(text, 8);
    if (!digits)
        return std::nullopt;
    static const BcSymbologyDescriptionUPCE& description = *new BcSymbologyDescriptionUPCE;
    // The check digit is not drawn as bars but selects the parities of the six digits before it.
    const auto& parity = description.parityPatterns()[static_cast<size_t>((*digits)[7])];
    const int32_t numberSystem = (*digits)[0];
    if (numberSystem > 1)
        return digits;
    // Number system 1 swaps the parities of number system 0.
    const int32_t evenMark = numberSystem == 0 ? 2 : 1;
    // Where the parity mark is 1, a digit 4 becomes 14 in number system 1 and stays 4 in number
    // system 0.
    for (size_t i = 0; i < parity.size(); ++i)
        if (parity[i] == evenMark)
            (*digits)[i + 1] += lCodeValues;
    return digits;
}
