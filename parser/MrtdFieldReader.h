#pragma once

#include "parser/StringRef.h"

#include <cstddef>
#include <string>

namespace korvane {

struct MrtdParseState;

// Whether a field of a machine-readable zone is followed by its check digit.
enum class MrtdCheck {
    none,
    digit,
    digitOrFiller,  // a filler in the check position reads as 0 (the passport's personal number)
};

// Reads the fields of a machine-readable zone line by line, each at the cursor and
// of its fixed width, into fields of the parse's result. The caller makes sure that
// each line is long enough for the fields it reads.
class MrtdFieldReader {
public:
    explicit MrtdFieldReader(MrtdParseState& state) : state_(state) {}

    void startLine(StringRef line) { cursor_ = line; }
    StringRef& cursor() { return cursor_; }
    // Passes over a check digit that a step has verified.
    void skip(std::size_t count) { cursor_ = cursor_.dropPrefix(count); }

    void readDocumentCode();
    void readText(const std::string& name, std::size_t width, MrtdCheck check = MrtdCheck::none);
    // A date YYMMDD followed by its check digit.
    void readDate(const std::string& name);
    void readSex();
    void readName(std::size_t width);
    // Verifies the check digit that follows the field of this width at the cursor.
    void checkDigitAfter(const std::string& name, std::size_t width, bool fillerIsZero = false);

private:
    MrtdParseState& state_;
    StringRef cursor_;
};

// The field's text without the fillers that pad it.
std::string withoutTrailingFillers(StringRef field);

}  // namespace korvane
