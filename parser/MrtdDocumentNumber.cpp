/*
 * Reads the document number in two steps that share one running check sum. The first takes nine
 * characters and either finishes the field or holds them back; the second, reached later in the
 * zone, appends the rest from the optional data. The held text is not cleared, so one object
 * serves one zone.
 */
#include "parser/MrtdDocumentNumber.h"

#include "parser/MrtdFieldReader.h"
#include "parser/MrtdParseState.h"

#include <algorithm>

namespace korvane {

namespace {

const std::string& kFieldName = *new std::string("documentNumber");
constexpr std::size_t kWidth = 9;
constexpr char kFiller = '<';

}  // namespace

MrtdDocumentNumber::MrtdDocumentNumber(MrtdParseState& state) : state_(state), check_(kFieldName, state) {}

void MrtdDocumentNumber::read(StringRef& cursor) {
    const StringRef number = cursor.prefix(kWidth);
    check_.add(number);
    if (cursor.begin[kWidth] == kFiller) {
        heldPart_ = number.str();
    } else {
        check_.verify(cursor.begin[kWidth]);
        state_.result.addField(kFieldName, number.str(), withoutTrailingFillers(number));
    }
    cursor = cursor.dropPrefix(kWidth);
}

void MrtdDocumentNumber::readContinuation(StringRef& cursor, std::size_t width) {
    if (!heldPart_) {
        remainingWidth_ = width;
        return;
    }
    // With D23145890 held and 7349 plus eleven fillers here, the first filler is at index 4: 734
    // continues the number, 9 is its check digit, 5 characters are consumed and 10 of the 15
    // remain.
    const StringRef optionalData = cursor.prefix(width);
    // Starting at the second character keeps fillerIndex at 1 or more, so the subtraction below
    // cannot wrap.
    const char* const filler = optionalData.find(kFiller, optionalData.begin + 1);
    const std::size_t fillerIndex = filler != nullptr ? static_cast<std::size_t>(filler - optionalData.begin) : width;
    // The character before the first filler is the check digit of the whole number.
    const StringRef continuation = optionalData.prefix(fillerIndex - 1);
    check_.add(continuation);
    check_.verify(optionalData.begin[fillerIndex - 1]);
    const std::string number = *heldPart_ + continuation.str();
    state_.result.addField(kFieldName, number, number);

    // Passes the closing filler too, unless the number fills the whole width and has none.
    const std::size_t consumed = std::min(fillerIndex + 1, width);
    cursor = cursor.dropPrefix(consumed);
    remainingWidth_ = width - consumed;
}

void MrtdDocumentNumber::requireComplete() {
    if (heldPart_)
        state_.result.fail("Unexpected truncation of the " + kFieldName + " field");
}

}  // namespace korvane
