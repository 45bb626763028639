/*
 * Reads a bill in one pass from header to last line. The header's version picks the element table,
 * the whole text (header included) is split into lines, and line i is then checked against element
 * i before that element's validator adds its field. The header lines are therefore checked again
 * as ordinary elements. The first failure is put on the result and ends the parse. Lines are views
 * into the caller's text, which must stay alive throughout.
 */
#include "parser/SwissQrParser.h"

#include "parser/BooleanOptions.h"
#include "parser/StringRef.h"
#include "parser/SwissQrElement.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

namespace {

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isCharacterOfClass(c, SwissQRCharClass::numeric))
            return false;
    }
    return true;
}

// The version digits of a header "SPC", LF or CR LF, four digits; nothing when the
// text starts otherwise.
std::optional<std::string_view> headerVersion(std::string_view text) {
    // The size is tested before substr, so a text cut off inside the version gives nothing.
    // Whatever follows the four digits is not looked at here: a longer version line is left to the
    // element's length check.
    for (const std::string_view start : {std::string_view("SPC\n"), std::string_view("SPC\r\n")}) {
        if (text.size() >= start.size() + 4 && text.starts_with(start) && allDigits(text.substr(start.size(), 4)))
            return text.substr(start.size(), 4);
    }
    return std::nullopt;
}

// The lines between CR LF or LF separators; a separator at the very end adds no
// line. Nothing when a CR stands alone.
std::optional<std::vector<StringRef>> splitLines(StringRef rest) {
    constexpr std::string_view kBreaks = "\r\n";
    std::vector<StringRef> lines;
    // An empty line in the middle is kept, because lines are matched to elements by position:
    // "SPC\n0200\n\nCH\n" gives "SPC", "0200", "" and "CH".
    while (!rest.empty()) {
        const char* separator = rest.findFirstOf(StringRef(kBreaks));
        if (separator == nullptr) {
            lines.push_back(rest);
            break;
        }
        lines.emplace_back(rest.begin, separator);
        // The end is tested first so that separator[1] is not read past the text; a CR as the very
        // last character fails too.
        if (*separator == '\r' && (separator + 1 == rest.end || separator[1] != '\n'))
            return std::nullopt;
        rest = StringRef(separator + (*separator == '\r' ? 2 : 1), rest.end);
    }
    return lines;
}

// Keeps the closing slash: "QRCH/CdtrInf/IBAN" gives "QRCH/CdtrInf/". For a name without a slash,
// npos + 1 wraps to 0 and the group is the empty string.
std::string_view groupOf(std::string_view name) { return name.substr(0, name.rfind('/') + 1); }

// A dependent line may be empty only when every line of its group is.
bool groupIsEmpty(std::span<const SwissQRElement> elements, std::string_view group,
                  const std::vector<StringRef>& lines) {
    // Both bounds are needed: repeated lines can outnumber the elements, and a bill without them
    // has one line fewer.
    for (std::size_t i = 0; i < elements.size() && i < lines.size(); ++i) {
        if (groupOf(elements[i].name) == group && !lines[i].empty())
            return false;
    }
    return true;
}

// The failure of one line, or nothing when it passes its element's checks.
std::optional<std::string> checkLine(std::span<const SwissQRElement> elements, const SwissQRElement& element,
                                     StringRef line, const std::vector<StringRef>& lines) {
    if (line.empty()) {
        const bool allowed = element.presence == SwissQRPresence::optional ||
                             (element.presence == SwissQRPresence::dependent &&
                              groupIsEmpty(elements, groupOf(element.name), lines));
        if (!allowed)
            return "element content is empty even though it should not";
    } else if (line.size() > element.maxLength || (element.fixedLength && line.size() < element.maxLength)) {
        return "invalid element size";
    }
    // An empty line that was allowed above passes here, since an empty range counts as matching.
    if (!allCharactersOfClass(line, element.characterClass))
        return "invalid character(s) in element";
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Result> SwissQRParser::parse(const char* begin, const char* end) const {
    auto result = std::make_unique<Result>(ResultStatus::swissQr);
    const StringRef text(begin, end);
    // "SPC", LF and four digits make 8 characters, so at least one more must follow the shortest
    // header.
    if (text.size() <= 8) {
        result->fail("string too short");
        return result;
    }
    const std::optional<std::string_view> version = headerVersion(text.view());
    if (!version) {
        result->fail("invalid header");
        return result;
    }
    const std::span<const SwissQRElement> elements = swissQRElementTable(*version);
    std::optional<std::vector<StringRef>> split = splitLines(text);
    if (!split) {
        result->fail("invalid separation between elements");
        return result;
    }
    std::vector<StringRef>& lines = *split;
    // The start is fixed before anything is added, so only elements beyond the lines given are
    // considered.
    for (std::size_t i = lines.size(); i < elements.size(); ++i) {
        if (elements[i].presence == SwissQRPresence::optional)
            lines.emplace_back(end, end);
    }
    // One line fewer than elements is accepted, because the last element may stand for no lines:
    // with 5 elements, 4 lines pass and 3 fail.
    if (lines.size() + 1 < elements.size()) {
        result->fail("incomplete code (elements missing)");
        return result;
    }

    // Relies on a table with at least one element; with none, the subtraction would wrap.
    const std::size_t last = elements.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SwissQRElement& element = elements[std::min(i, last)];
        if (const std::optional<std::string> failure = checkLine(elements, element, lines[i], lines)) {
            result->fail(*failure);
            return result;
        }
        std::string name(element.name);
        if (i >= last) {
            name += '/';
            name += std::to_string(i - last + 1);
        }
        if (!element.validator(name, *result, lines[i])) {
            result->fail("parsing of element failed");
            return result;
        }
    }
    return result;
}

ConfigResult SwissQRParser::setOptions(const Json::Value& options) { return applyBooleanOptions(options, {}); }

}  // namespace korvane
