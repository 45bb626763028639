#pragma once

#include "parser/Result.h"
#include "parser/StringRef.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// When an element's line may be empty.
enum class SwissQRPresence : std::int32_t {
    mandatory = 0,
    dependent = 1,  // only when every element of its group is empty
    optional = 2,   // also supplied as an empty line when the text ends early
    repeated = 3,   // not empty; the last element, standing for any number of lines
};

// The characters a non-empty value may hold.
enum class SwissQRCharClass : std::int32_t {
    any = 0,
    numeric = 1,       // 0-9
    alphanumeric = 2,  // 0-9, A-Z, a-z
    amount = 3,        // 0-9 and full stops
};

// Adds the field of one line to the result; false when its text does not read.
using SwissQRValidator = bool (*)(const std::string& name, Result& result, StringRef text);

// One line of a bill: its field name, the path of the element in the bill's data
// (the group of an element is every element that shares the path up to its last
// name), and what its text may be.
struct SwissQRElement {
    std::string_view name;
    SwissQRPresence presence;
    std::size_t maxLength;
    bool fixedLength;  // a non-empty value has exactly maxLength characters
    SwissQRCharClass characterClass;
    SwissQRValidator validator;
};

// The elements, in the order of their lines, of the layout that the header's
// version gives: "01xx" the first layout, "02xx" the one with address types and
// the "EPD" trailer. Other versions read as the first layout.
std::span<const SwissQRElement> swissQRElementTable(std::string_view version);

bool parseStringElement(const std::string& name, Result& result, StringRef text);
bool parseIntegerElement(const std::string& name, Result& result, StringRef text);
bool parseDateElement(const std::string& name, Result& result, StringRef text);
// The end-of-payment-data marker of the second layout: a string that must be "EPD".
bool parseTrailerElement(const std::string& name, Result& result, StringRef text);

bool isCharacterOfClass(char character, SwissQRCharClass characterClass);
// True for an empty range too.
bool allCharactersOfClass(StringRef text, SwissQRCharClass characterClass);

}  // namespace korvane
