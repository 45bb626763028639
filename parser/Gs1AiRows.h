#pragma once

#include "parser/Gs1CharacterSet.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Which checker reads the value of an AI.
enum class Gs1Checker {
    sscc,          // 18 digits with check digit
    gtin,          // 14 digits with check digit
    date,          // YYMMDD
    field,         // variable text
    fixedField,    // fixed-length text
    integer,       // variable-length number
    amount,        // variable-length number led by an indicator digit, field named AI + "x"
    fixedInteger,  // fixed-length number
    decimal,       // indicator digit and six digits, fields AI + indicator and AI + "x"
};

// One row of the AI table: the keys firstKey to lastKey, all of the same length.
struct Gs1AiRow {
    std::string_view firstKey;
    std::string_view lastKey;
    std::size_t minLength;  // characters that must follow the AI before the checker runs
    Gs1Checker checker;
    std::size_t minimum;  // characters of the value the checker accepts, indicator included
    std::size_t maximum;
    Gs1CharacterSet characterSet;
};

// These limits bind also where they differ from the GS1 standard
// (243 takes digits only, 402 any CSET 82 text, 90 up to 90 characters, ...).
inline constexpr auto kGs1AiRows = [] {
    using enum Gs1Checker;
    constexpr Gs1CharacterSet N = Gs1CharacterSet::Numeric;
    constexpr Gs1CharacterSet A = Gs1CharacterSet::Alphanumeric;
    constexpr Gs1CharacterSet X = Gs1CharacterSet::Cset82;
    return std::to_array<Gs1AiRow>({
        {"00", "00", 18, sscc, 18, 18, N},
        {"01", "02", 14, gtin, 14, 14, N},
        {"10", "10", 1, field, 1, 20, X},
        {"11", "13", 6, date, 6, 6, N},
        {"15", "17", 6, date, 6, 6, N},
        {"20", "20", 2, fixedInteger, 2, 2, N},
        {"21", "21", 1, field, 1, 20, X},
        {"240", "241", 1, field, 1, 30, X},
        {"242", "242", 1, field, 1, 6, N},
        {"243", "243", 1, field, 1, 20, N},
        {"250", "251", 1, field, 1, 30, X},
        {"253", "253", 14, field, 14, 30, X},
        {"254", "254", 1, field, 1, 20, X},
        {"255", "255", 14, field, 14, 30, N},
        {"30", "30", 1, integer, 1, 8, N},
        {"310", "316", 7, decimal, 7, 7, N},
        {"320", "337", 7, decimal, 7, 7, N},
        {"340", "357", 7, decimal, 7, 7, N},
        {"360", "369", 7, decimal, 7, 7, N},
        {"37", "37", 1, integer, 1, 8, N},
        {"390", "390", 2, amount, 2, 16, N},
        {"391", "391", 5, amount, 5, 19, N},
        {"392", "392", 2, amount, 2, 16, N},
        {"393", "393", 5, amount, 5, 19, N},
        {"394", "394", 5, amount, 5, 5, N},
        {"400", "401", 1, field, 1, 30, X},
        {"402", "402", 17, field, 17, 17, X},
        {"403", "403", 1, field, 1, 30, X},
        {"410", "416", 13, fixedField, 13, 13, N},
        {"420", "420", 1, field, 1, 20, X},
        {"421", "421", 4, field, 4, 15, X},
        {"422", "422", 3, field, 3, 3, X},
        {"423", "423", 4, field, 4, 15, X},
        {"424", "426", 3, field, 3, 3, X},
        {"427", "427", 1, field, 1, 3, X},
        {"7001", "7001", 13, field, 13, 13, N},
        {"7002", "7002", 1, field, 1, 30, X},
        {"7003", "7003", 10, field, 10, 10, N},
        {"7004", "7004", 1, field, 1, 4, N},
        {"7005", "7005", 1, field, 1, 12, X},
        {"7006", "7006", 6, field, 6, 6, N},
        {"7007", "7007", 6, field, 6, 12, N},
        {"7008", "7008", 1, field, 1, 3, X},
        {"7009", "7009", 1, field, 1, 10, X},
        {"7010", "7010", 1, field, 1, 2, X},
        {"7020", "7020", 1, field, 1, 20, A},
        {"7021", "7022", 1, field, 1, 20, X},
        {"7023", "7023", 1, field, 1, 30, X},
        {"7030", "7039", 4, field, 4, 33, X},
        {"710", "713", 1, field, 1, 20, X},
        {"8001", "8001", 14, field, 14, 14, N},
        {"8002", "8002", 1, field, 1, 20, X},
        {"8003", "8003", 1, field, 15, 30, X},
        {"8004", "8004", 1, field, 1, 30, X},
        {"8005", "8005", 6, field, 6, 6, N},
        {"8006", "8006", 18, field, 18, 18, N},
        {"8007", "8007", 1, field, 1, 34, X},
        {"8008", "8008", 9, field, 9, 12, N},
        {"8010", "8010", 1, field, 1, 30, X},
        {"8012", "8012", 1, field, 1, 20, X},
        {"8017", "8018", 18, field, 18, 18, N},
        {"8019", "8019", 1, field, 1, 10, N},
        {"8020", "8020", 1, field, 1, 25, X},
        {"8110", "8110", 1, field, 1, 70, X},
        {"8111", "8111", 1, field, 4, 4, N},
        {"8112", "8112", 1, field, 1, 70, X},
        {"8200", "8200", 1, field, 1, 70, X},
        {"90", "99", 1, field, 1, 90, X},
    });
}();

// The keys of a row, from its first to its last.
std::vector<std::string> gs1AiKeys(const Gs1AiRow& row);

}  // namespace korvane
