#pragma once

#include "parser/StringRef.h"

#include <cstddef>
#include <map>
#include <string>

namespace korvane {

class Result;
struct DLIDParseState;

// Turns one element's value into a field named by the element id: the value as it
// stands is the raw string, the parsed JSON value is the parser's own.
using DLIDElementCallback = void (*)(const std::string& elementId, StringRef value, Result& result,
                                     const DLIDParseState& state);

// What the card design standard says of one AAMVA data element.
struct DLIDElementSpec {
    std::string id;
    // mandatory, maxLength and variableLength are the standard's; cards in the field
    // break them too often for the reader to enforce them.
    bool mandatory = false;
    bool allowedInDL = false;
    bool allowedInID = false;
    std::size_t maxLength = 0;
    bool variableLength = true;
    int charClass = 0;  // a mask of DLIDCharClass bits
    DLIDElementCallback callback = nullptr;
};

// The elements of one AAMVA version, by id.
using DLIDElementTable = std::map<std::string, DLIDElementSpec, std::less<>>;

}  // namespace korvane
