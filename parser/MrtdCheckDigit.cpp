/*
 * Sums weighted character values over the ranges given to add, then verify compares the last
 * decimal digit of the sum with the check character. All ranges must be added first, and each
 * check digit needs its own object because the sum is not reset.
 */
#include "parser/MrtdCheckDigit.h"

#include "parser/AsciiText.h"
#include "parser/MrtdParseState.h"

#include <array>

namespace korvane {

namespace {

constexpr std::array<std::uint64_t, 3> kWeights{7, 3, 1};

// Digits count as themselves, letters from 10 on, the filler as 0.
std::uint64_t characterValue(char c) {
    if (isAsciiDigit(c))
        return static_cast<std::uint64_t>(c - '0');
    if (isAsciiUpper(c))
        return static_cast<std::uint64_t>(c - 'A' + 10);
    return 0;
}

}  // namespace

MrtdCheckDigit::MrtdCheckDigit(std::string name, MrtdParseState& state, bool fillerIsZero)
    : fillerIsZero_(fillerIsZero), name_(std::move(name)), state_(state) {}

// The weight position carries over between calls, so split ranges count as one text: "AB2" gives
// 10*7 + 11*3 + 2*1 = 105, check digit 5.
void MrtdCheckDigit::add(StringRef range) {
    for (const char c : range.view()) {
        sum_ += characterValue(c) * kWeights[weightIndex_];
        weightIndex_ = (weightIndex_ + 1) % kWeights.size();
    }
}

void MrtdCheckDigit::verify(char checkCharacter) {
    const char digit = checkCharacter == '<' && fillerIsZero_ ? '0' : checkCharacter;
    const bool relaxed = state_.relaxedChecksumValidation;
    if (!isAsciiDigit(digit) && !relaxed) {
        state_.result.fail("Invalid checksum digit '" + std::string(1, checkCharacter) + "' for field '" + name_ +
                           "'.");
        return;
    }
    // In relaxed mode a mismatch or a non-digit is only recorded as false.
    const bool valid = isAsciiDigit(digit) && static_cast<std::uint64_t>(digit - '0') == sum_ % 10;
    state_.metadata["checksumValidation"][name_] = valid;
    if (!valid && !relaxed)
        state_.result.fail("Checksum validation failed for field '" + name_ + "'.");
}

}  // namespace korvane
