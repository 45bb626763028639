/*
 * Maps framed Code 39 values to text in one of two ways. In plain mode mapSymbolsToText() skips
 * the start/stop values; in full ASCII the frame is cut off and mapShiftedText() merges each shift
 * and letter pair into one character. The shift range is passed as arguments, which lets the Code
 * 93 decoder reuse that method with its own values.
 */
#include "symbologies/decoders/BcSymbologyDecoderCode39.h"

#include "symbologies/barcodes/BcBarcodeCode39.h"
#include "symbologies/patterns/BcCode39Patterns.h"

#include <memory>

namespace {

constexpr int32_t kStartStop = 43;
constexpr int32_t kLastDataValue = 42;
// "$", "/", "+" and "%" are shifts in full ASCII.
constexpr int32_t kFirstShift = 39;
// Order matters: entry i belongs to value kFirstShift + i, so 39 is "$" and 42 is "%".
constexpr std::string_view kFullAsciiShifts = "$/+%";
constexpr int32_t kFirstLetter = 10;
constexpr int32_t kLastLetter = 35;
constexpr size_t kFewestValues = 3;

// The character a full-ASCII pair stands for; none for a pair that has no meaning.
std::optional<char> fullAsciiCharacter(char shift, int32_t letterValue) {
    if (letterValue < kFirstLetter || letterValue > kLastLetter)
        return std::nullopt;
    const char letter = static_cast<char>('A' + letterValue - kFirstLetter);
    switch (shift) {
    case '$':
        // A to Z give the control codes 1 to 26.
        return static_cast<char>(letter - 64);
    case '/':
        // A (65) to O (79) give 33 to 47, "!" to "/".
        if (letter <= 'O')
            return static_cast<char>(letter - 32);
        if (letter == 'Z')
            return ':';
        return std::nullopt;
    case '+':
        return static_cast<char>(letter + 32);
    case '%':
        // Four runs with an offset each: A to E give 27 to 31, F to J give ";" to "?", K to O give
        // "[" to "_", and P to S give "{" to "~".
        if (letter <= 'E')
            return static_cast<char>(letter - 38);
        if (letter <= 'J')
            return static_cast<char>(letter - 11);
        if (letter <= 'O')
            return static_cast<char>(letter + 16);
        if (letter <= 'S')
            return static_cast<char>(letter + 43);
        if (letter == 'U')
            return '\0';
        if (letter == 'V')
            return '@';
        if (letter == 'W')
            return '`';
        // T, X, Y and Z all end here as DEL.
        return '\x7F';
    default:
        return std::nullopt;
    }
}

} // namespace

BcSymbologyDecoderCode39::BcSymbologyDecoderCode39()
    : BcISymbologyDecoder(std::string(kCode39Characters)) {}

// Negative values are not skipped, so mapSymbolsToText() returns none for them.
bool BcSymbologyDecoderCode39::isSymbolValueInvalid(int32_t value) const { return value > kLastDataValue; }

std::optional<std::string> BcSymbologyDecoderCode39::mapShiftedText(std::span<const int32_t> data, int32_t firstShift,
                                                                    std::string_view shifts) const {
    std::string text;
    for (size_t i = 0; i < data.size(); ++i) {
        const int32_t value = data[i];
        if (value >= 0 && value < firstShift) {
            text.push_back(characterTable()[static_cast<size_t>(value)]);
            continue;
        }
        // Widened to 64 bits so that a very negative value cannot overflow the subtraction.
        const int64_t shift = int64_t{value} - firstShift;
        if (shift < 0 || shift >= static_cast<int64_t>(shifts.size()) || i + 1 == data.size())
            return std::nullopt;
        // The increment consumes the letter as well: with firstShift 39, the values 41 and 10
        // select "+" and A and give a single "a".
        const std::optional<char> combined = fullAsciiCharacter(shifts[static_cast<size_t>(shift)], data[++i]);
        if (!combined)
            return std::nullopt;
        text.push_back(*combined);
    }
    return text;
}

bool BcSymbologyDecoderCode39::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.size() < kFewestValues || values.front() != kStartStop || values.back() != kStartStop)
        return true;
    // A value beyond the start/stop character is no Code 39 symbol.
    if (!everySymbolValueInTable(values))
        return true;
    std::optional<std::string> text =
        fullAscii_ ? mapShiftedText(std::span(values).subspan(1, values.size() - 2), kFirstShift, kFullAsciiShifts)
                   : mapSymbolsToText(values);
    // Plain mode yields empty text when every value is a start/stop, as in 43, 43, 43.
    if (text && !text->empty())
        setBarcode(std::make_shared<BcBarcodeCode39>(std::move(*text), values));
    return true;
}
