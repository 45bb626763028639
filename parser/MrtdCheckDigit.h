#pragma once

#include "parser/StringRef.h"

#include <cstdint>
#include <string>

namespace korvane {

struct MrtdParseState;

// One check digit of a machine-readable zone: the 7-3-1 weighted sum, modulo 10, of
// the characters added, which may come in several ranges.
class MrtdCheckDigit {
public:
    // With fillerIsZero, a filler in the check position reads as the digit 0.
    MrtdCheckDigit(std::string name, MrtdParseState& state, bool fillerIsZero = false);

    void add(StringRef range);
    // Compares the character in the check position with the sum, records the
    // outcome under the check's name and fails the parse unless it is relaxed.
    void verify(char checkCharacter);

private:
    bool fillerIsZero_;
    std::string name_;
    MrtdParseState& state_;
    std::uint64_t sum_ = 0;
    std::size_t weightIndex_ = 0;
};

}  // namespace korvane
