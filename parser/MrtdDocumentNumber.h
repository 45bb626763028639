#pragma once

#include "parser/MrtdCheckDigit.h"
#include "parser/StringRef.h"

#include <cstddef>
#include <optional>
#include <string>

namespace korvane {

struct MrtdParseState;

// The document number of a machine-readable zone. Identity cards (TD1, TD2) carry a
// number longer than nine characters by putting a filler in its check position and
// continuing the number, with its check digit, in the optional data.
class MrtdDocumentNumber {
public:
    explicit MrtdDocumentNumber(MrtdParseState& state);

    // The nine characters at the cursor; moves the cursor to their check position.
    void read(StringRef& cursor);
    // At the start of the optional data of this width: reads a continued number's
    // rest and check digit and leaves the cursor on the optional data after them.
    void readContinuation(StringRef& cursor, std::size_t width);
    // For the formats without continuation: a filler in the check position fails.
    void requireComplete();

    // What is left of the optional data after a continuation.
    std::size_t remainingWidth() const { return remainingWidth_; }

private:
    MrtdParseState& state_;
    MrtdCheckDigit check_;
    std::optional<std::string> heldPart_;
    std::size_t remainingWidth_ = 0;
};

}  // namespace korvane
