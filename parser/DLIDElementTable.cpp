/*
 * Holds two constant tables of data elements, one for AAMVA version 1 and one for the versions
 * after it, and builds from them the lookup map that a parse works with. Each row ties an element
 * id to the callback that reads its value, the subfiles it may stand in, its length and its
 * character classes. buildElementTable picks the table by version, and insertRows copies the rows
 * that apply, settling on the way what changes with version 4. The parser then finds each id in
 * the map and acts on the callback, the mask and the subfile permissions.
 */
#include "parser/DLIDCharClass.h"
#include "parser/DLIDParser.h"
#include "parser/DLIDValueParsers.h"

#include <string_view>

namespace korvane {

namespace {

// Values for the three columns mandatory, allowedInDL and allowedInID.
constexpr bool yes = true;
constexpr bool no = false;
constexpr bool V = true;   // variable length, up to the length given
constexpr bool F = false;  // fixed length
// Masks of DLIDCharClass bits. NS is 1 | 4 = 5, so a value under it may mix digits with characters
// such as '/' and '-' but not with letters.
constexpr int N = kDLIDDigits;
constexpr int A = kDLIDLetters;
constexpr int NA = kDLIDDigits | kDLIDLetters;
constexpr int NS = kDLIDDigits | kDLIDSpecial;
constexpr int AS = kDLIDLetters | kDLIDSpecial;
constexpr int NAS = kDLIDDigits | kDLIDLetters | kDLIDSpecial;
constexpr bool fromVersion4 = true;  // the element is new in version 4
constexpr bool anyVersion = false;

// One table row, its members in the order of the columns. The id is a view of a string literal,
// and insertRows makes the owning string from it. The last two members have defaults, so a row
// that is the same in all its versions leaves them out.
struct ElementRow {
    std::string_view id;
    // parseElements calls this only for a value whose characters all fit charClass.
    DLIDElementCallback callback;
    bool mandatory;
    bool allowedInDL;
    bool allowedInID;
    std::size_t maxLength;
    bool variableLength;
    int charClass;
    // Below version 4 such a row never reaches the map, so the parser rejects its id as unknown.
    bool onlyFromVersion4 = false;
    std::size_t maxLengthFromVersion4 = 0;  // 0: as below version 4
};

// Each row allows both DL and ID, so a listed element never fails the subfile check in version 1.
// Lengths are 50 except for DAY and DAZ with 3, and dates may hold special characters. Height has
// two elements, DAU and DAV, each with its own callback, where the later table has DAU alone.
constexpr ElementRow kVersion1Elements[] = {
    {"DAA", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAB", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAC", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAD", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAE", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAF", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAG", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAH", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAI", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAJ", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAK", parsePostalCode, yes, yes, yes, 50, V, NAS},
    {"DAL", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAM", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAN", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAO", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DAP", parsePostalCode, no, yes, yes, 50, V, NAS},
    {"DAQ", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAR", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAS", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAT", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAU", parseHeightInches, no, yes, yes, 50, V, NS},
    {"DAV", parseHeightCentimetres, no, yes, yes, 50, V, NS},
    {"DAW", parseInteger, no, yes, yes, 50, V, N},
    {"DAX", parseInteger, no, yes, yes, 50, V, NS},
    {"DAY", parseRawText, no, yes, yes, 3, F, NAS},
    {"DAZ", parseTrimmedText, no, yes, yes, 3, V, NAS},
    {"DBA", parseDate, yes, yes, yes, 50, V, NS},
    {"DBB", parseDate, yes, yes, yes, 50, V, NS},
    {"DBC", parseSex, yes, yes, yes, 50, V, NAS},
    {"DBD", parseDate, yes, yes, yes, 50, V, NS},
    {"DBE", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBF", parseInteger, no, yes, yes, 50, V, N},
    {"DBG", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBH", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBI", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBJ", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBK", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBL", parseDate, no, yes, yes, 50, V, NS},
    {"DBM", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBN", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBO", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBP", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBQ", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBR", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"DBS", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"PAA", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"PAB", parseDate, no, yes, yes, 50, V, NS},
    {"PAC", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"PAD", parseDate, no, yes, yes, 50, V, NS},
    {"PAE", parseTrimmedText, no, yes, yes, 50, V, NAS},
    {"PAF", parseTrimmedText, no, yes, yes, 50, V, NAS},
};

// Dates are digits only here: a DBB of "12/31/2020" fails its mask and is kept as raw text without
// a parsed value. Some elements, such as DCA, DCH and DDC, are barred from ID subfiles. A number
// in the last column replaces the length from version 4 on.
constexpr ElementRow kLaterElements[] = {
    {"DAA", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAC", parseRawText, yes, yes, yes, 40, V, NAS, fromVersion4},
    {"DAD", parseRawText, yes, yes, yes, 40, V, NAS, fromVersion4},
    {"DAG", parseTrimmedText, yes, yes, yes, 35, V, NAS},
    {"DAH", parseRawText, no, yes, yes, 35, V, NAS},
    {"DAI", parseTrimmedText, yes, yes, yes, 20, V, NAS},
    {"DAJ", parseRawText, yes, yes, yes, 2, F, A},
    {"DAK", parsePostalCode, yes, yes, yes, 11, F, NAS},
    {"DAQ", parseTrimmedText, yes, yes, yes, 25, V, NAS},
    {"DAR", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAS", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAT", parseTrimmedText, yes, yes, yes, 50, V, NAS},
    {"DAU", parseHeightWithUnit, yes, yes, yes, 6, F, NAS},
    {"DAW", parseInteger, no, yes, yes, 3, F, N},
    {"DAX", parseInteger, no, yes, yes, 3, F, N},
    {"DAY", parseEyeColor, yes, yes, yes, 3, F, AS},
    {"DAZ", parseTrimmedText, no, yes, yes, 12, V, AS},
    {"DBA", parseEightDigitDate, yes, yes, yes, 8, F, N},
    {"DBB", parseEightDigitDate, yes, yes, yes, 8, F, N},
    {"DBC", parseSex, yes, yes, yes, 1, F, NA},
    {"DBD", parseEightDigitDate, yes, yes, yes, 8, F, N},
    {"DBG", parseRawText, no, yes, yes, 15, V, NAS},
    {"DBN", parseRawText, no, yes, yes, 10, V, NAS},
    {"DBS", parseRawText, no, yes, yes, 5, V, NAS},
    {"DCA", parseTrimmedText, yes, yes, no, 4, V, NAS, anyVersion, 6},
    {"DCB", parseTrimmedText, yes, yes, no, 10, V, NAS, anyVersion, 12},
    {"DCD", parseTrimmedText, yes, yes, no, 5, V, NAS},
    {"DCE", parseInteger, no, yes, yes, 1, F, N},
    {"DCF", parseTrimmedText, yes, yes, yes, 25, V, NAS},
    {"DCG", parseRawText, yes, yes, yes, 3, F, A},
    {"DCH", parseRawText, yes, yes, no, 4, F, NA},
    {"DCI", parseRawText, no, yes, yes, 33, V, A},
    {"DCJ", parseRawText, no, yes, yes, 25, V, NAS},
    {"DCK", parseTrimmedText, no, yes, yes, 25, V, NAS},
    {"DCL", parseRawText, no, yes, yes, 2, F, AS, anyVersion, 3},
    {"DCM", parseRawText, no, yes, no, 4, F, NA},
    {"DCN", parseRawText, no, yes, no, 5, F, NA},
    {"DCO", parseRawText, no, yes, no, 12, F, NA},
    {"DCP", parseRawText, no, yes, no, 50, V, NAS},
    {"DCQ", parseRawText, no, yes, no, 50, V, NAS},
    {"DCR", parseRawText, no, yes, no, 50, V, NAS},
    {"DCS", parseTrimmedText, yes, yes, yes, 40, V, NAS},
    {"DCT", parseTrimmedText, yes, yes, yes, 80, V, NAS},
    {"DCU", parseRawText, no, yes, yes, 5, V, NAS},
    {"DDA", parseRawText, no, yes, yes, 1, F, A},
    {"DDB", parseEightDigitDate, no, yes, yes, 8, F, N},
    {"DDC", parseEightDigitDate, no, yes, no, 8, F, N},
    {"DDD", parseYesNo, no, yes, yes, 1, F, NA},
    {"DDE", parseRawText, yes, yes, yes, 1, F, A, fromVersion4},
    {"DDF", parseRawText, yes, yes, yes, 1, F, A, fromVersion4},
    {"DDG", parseRawText, yes, yes, yes, 1, F, A, fromVersion4},
    {"DDH", parseEightDigitDate, no, yes, yes, 8, F, N},
    {"DDI", parseEightDigitDate, no, yes, yes, 8, F, N},
    {"DDJ", parseEightDigitDate, no, yes, yes, 8, F, N},
    {"DDK", parseInteger, no, yes, yes, 1, F, N},
    {"DDL", parseInteger, no, yes, yes, 1, F, N},
};

// The first version that gets the rows marked fromVersion4 and the lengths of the last column.
constexpr int kVersionWithLongerElements = 4;

// Taking the array by reference lets the compiler deduce Count, so the loop covers each row
// without a separate size to keep in step.
template <std::size_t Count>
void insertRows(const ElementRow (&rows)[Count], int aamvaVersion, DLIDElementTable& table) {
    const bool version4OrLater = aamvaVersion >= kVersionWithLongerElements;
    for (const ElementRow& row : rows) {
        if (row.onlyFromVersion4 && !version4OrLater)
            continue;
        // DCL has length 2 in version 3 and 3 in version 4, while DCF has a 0 in the last column
        // and stays at 25.
        const std::size_t maxLength =
            version4OrLater && row.maxLengthFromVersion4 != 0 ? row.maxLengthFromVersion4 : row.maxLength;
        const std::string id(row.id);
        // The values follow the member order of DLIDElementSpec, which has the callback last where
        // the row has it second. Assigning by key means that a repeated id would keep its last
        // row.
        table[id] = {id, row.mandatory, row.allowedInDL, row.allowedInID, maxLength, row.variableLength,
                     row.charClass, row.callback};
    }
}

}  // namespace

// Needs the version from the header. parseHeader reads it as two digits and refuses 0, so the
// second branch serves versions 2 to 99.
DLIDElementTable DLIDParser::buildElementTable(int aamvaVersion) {
    DLIDElementTable table;
    if (aamvaVersion == 1)
        insertRows(kVersion1Elements, aamvaVersion, table);
    else
        insertRows(kLaterElements, aamvaVersion, table);
    return table;
}

}  // namespace korvane
