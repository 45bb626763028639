/*
 * Parses the data of a driving licence or ID card in the AAMVA layout: a header, a directory of
 * subfiles, then the subfiles with their elements. parse runs these steps in order over one
 * DLIDParseState. The header step fills in the separators, the issuer and the versions, on which
 * reading the directory and choosing the element table depend; the subfile steps only read the
 * state. A step that fails records its message in the Result and returns false, and parse then
 * stops. Several issuers' deviations are corrected along the way, so changing an offset in one
 * step can upset a correction in another.
 */
#include "parser/DLIDParser.h"

#include "parser/AsciiText.h"
#include "parser/BooleanOptions.h"
#include "parser/DLIDCharClass.h"
#include "parser/DLIDParseState.h"
#include "parser/DLIDValueParsers.h"

#include <json/value.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace korvane {

namespace {

// This minimum keeps the reads at the fixed positions 0 to 8 inside the data.
constexpr std::size_t kShortestHeader = 19;
// Up to and including the number of entries: 4 characters of marks and separators, 5 of file type,
// 6 of IIN, 2 of version and 2 of entries make 19. Later versions add 2 for the jurisdiction
// version.
constexpr int kHeaderLengthVersion1 = 19;
constexpr int kHeaderLengthLaterVersions = 21;
constexpr std::size_t kNumberOfEntriesDigits = 2;
// Two characters of type, four of offset and four of length.
constexpr std::int64_t kDesignatorLength = 10;
constexpr std::size_t kOffsetDigits = 4;

// Elements that a jurisdiction defines for itself begin with 'Z'; the standard
// allows them only in the jurisdiction's own subfiles.
const DLIDElementSpec& kJurisdictionElement = *new DLIDElementSpec{
    "", false, false, false, 40, true, kDLIDDigits | kDLIDLetters | kDLIDSpecial, parseRawText};

// Identifiers, the jurisdiction's too, are letters and digits; any other byte
// would make a field that no name can find.
bool isJurisdictionElementId(const std::string& id) {
    const auto isLetterOrDigit = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    // Reading id[0] needs an id that is not empty; parseElements passes three characters.
    return id[0] == 'Z' && std::all_of(id.begin() + 1, id.end(), isLetterOrDigit);
}

// Returns false so that a step can record its message and stop in one statement.
bool fail(Result& result, std::string message) {
    result.fail(std::move(message));
    return false;
}

// The n characters from position pos, or nothing when they would reach past the end.
std::optional<StringRef> charactersAt(StringRef data, std::int64_t pos, std::size_t n) {
    // Comparing n with what is left after pos avoids the sum pos + n, which could overflow.
    if (pos < 0 || static_cast<std::size_t>(pos) > data.size() || n > data.size() - static_cast<std::size_t>(pos))
        return std::nullopt;
    return data.slice(static_cast<std::size_t>(pos), static_cast<std::size_t>(pos) + n);
}

// Gives nothing for missing characters or a non-digit, but 0 for "00"; parseHeader treats the two
// cases differently.
std::optional<int> numberAt(StringRef data, std::int64_t pos, std::size_t digits) {
    const auto text = charactersAt(data, pos, digits);
    if (!text || !allAsciiDigits(*text))
        return std::nullopt;
    return decimalValue(*text);
}

// The rest of the data from pos, or nothing past its end.
StringRef restFrom(StringRef data, std::size_t pos) { return pos < data.size() ? data.dropPrefix(pos) : StringRef(); }

bool startsWith(StringRef text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.prefix(prefix.size()).view() == prefix;
}

// Issuer 636005 writes five length digits in version 5.
bool hasFiveDigitLengths(const DLIDParseState& state) { return state.iin == "636005" && state.aamvaVersion == 5; }

// Some issuers count offsets one off, or write a directory that does not match
// their subfiles; these are the corrections their cards need.
DLIDSubfileDesignator correctedForIssuer(DLIDSubfileDesignator designator, const DLIDParseState& state,
                                         std::int64_t dataLength) {
    const std::string_view iin = state.iin;
    const int version = state.aamvaVersion;
    // The offset is taken to count from the end of the directory. With a header length of 21 and
    // one entry, 21 + 10 = 31 is added, and the length becomes all that follows.
    if (iin == "636012" && version == 3 && state.jurisdictionVersion == 0) {
        designator.subfileOffset +=
            state.headerLength + kDesignatorLength * static_cast<std::int64_t>(state.numberOfEntries);
        designator.subfileLength = dataLength - designator.subfileOffset;
    } else if (iin == "604431" && version == 5 && state.jurisdictionVersion == 0) {
        designator.subfileOffset -= 1;
    } else if (iin == "636000" && (version == 9 || version == 7) && state.jurisdictionVersion >= 6) {
        // One subfile right after the first designator and its type, whatever the directory says.
        designator.subfileOffset = state.headerLength + kDesignatorLength + 2;
        // With a header length of 21 the offset is now 21 + 10 + 2 = 33. That lies past the type,
        // so parseSubfile has to recognise the subfile by its first element id.
        designator.subfileLength = dataLength - designator.subfileOffset;
    } else if (iin == "636052" && version == 1 &&
               designator.subfileOffset + designator.subfileLength == dataLength + 1) {
        // Done only when the entry ends exactly one past the data: offset 30 and length 71 in 100
        // characters become offset 29, while an entry that fits is left alone.
        designator.subfileOffset -= 1;
    }
    return designator;
}

}  // namespace

std::unique_ptr<Result> DLIDParser::parse(const char* begin, const char* end) const {
    StringRef data(begin, end);
    // Subfile offsets count from the "@", so anything kept in front of it would shift them all.
    while (!data.empty() && (*data.begin == ' ' || *data.begin == '\n'))
        data = data.dropPrefix(1);

    auto result = std::make_unique<Result>(ResultStatus::dlid);
    DLIDParseState state;
    if (!parseHeader(data, state, *result) || !parseSubfileDesignators(data, state, *result))
        return result;
    // The table depends on the version, so it cannot be built before the header is read.
    state.elementTable = buildElementTable(state.aamvaVersion);
    for (const DLIDSubfileDesignator& designator : state.subfileDesignators)
        if (!parseSubfile(designator, data, state, *result))
            return result;
    // Reached only when all subfiles have parsed, so it works on the complete set of fields.
    addUnifiedField(state, *result);
    return result;
}

// With an empty list, only null and an object without members succeed; a member of any name is an
// invalid option.
ConfigResult DLIDParser::setOptions(const Json::Value& options) { return applyBooleanOptions(options, {}); }

// Walks the header with pos. Until the version is known, headerLength holds only the deviation
// from the usual length, from -1 to 1; the usual length is added afterwards.
bool DLIDParser::parseHeader(StringRef data, DLIDParseState& state, Result& result) {
    if (data.size() < kShortestHeader)
        return fail(result, "header too short");
    if (data.begin[0] != '@')
        return fail(result, "compliance indicator missing");
    state.headerLength = 0;
    state.dataElementSeparator = data.begin[1];
    if (state.dataElementSeparator != '\n')
        return fail(result, "data element separator in header is not 0x0A");
    state.recordSeparator = data.begin[2];
    state.segmentTerminator = data.begin[3];

    std::size_t pos = 4;
    // A line feed is accepted as terminator too and is then kept in the state.
    if (state.segmentTerminator != '\r' && state.segmentTerminator != '\n') {
        const StringRef fromThree = data.dropPrefix(3);
        if (!startsWith(fromThree, "ANSI") && !startsWith(fromThree, "AAMVA"))
            return fail(result, "segment terminator in header is not 0x0D");
        // The file type follows the record separator directly.
        state.headerLength = -1;
        // The byte read as terminator was the 'A' of the file type. Left in place, it would make
        // parseElements end a value at each 'A'.
        state.segmentTerminator = '\r';
        pos = 3;
    }

    const StringRef fileType = data.slice(pos, pos + 5);
    if (fileType.view() != "ANSI " && fileType.view() != "AAMVA")
        return fail(result, "invalid file type, it should be 'ANSI ', but it is '" + fileType.str() + "'");
    pos += 5;
    // "ANSI " already includes one space, so this is an extra one, and it moves the directory
    // along by one.
    if (pos < data.size() && data.begin[pos] == ' ') {
        ++pos;
        ++state.headerLength;
    }

    const auto iin = charactersAt(data, static_cast<std::int64_t>(pos), 6);
    if (!iin || !allAsciiDigits(*iin))
        return fail(result, "could not parse IIN" + restFrom(data, pos).str());
    state.iin = iin->str();
    pos += 6;

    const auto version = numberAt(data, static_cast<std::int64_t>(pos), 2);
    if (!version)
        return fail(result, "could not parse AAMVA version number");
    if (*version == 0)
        return fail(result, "cannot parse pre-AAMVA-spec barcode. Please contact the Korvane team for handling "
                            "your custom case.");
    state.aamvaVersion = *version;
    pos += 2;

    state.jurisdictionVersion = 0;
    // In version 1 the number of entries follows the version directly.
    if (state.aamvaVersion != 1) {
        const auto jurisdictionVersion = numberAt(data, static_cast<std::int64_t>(pos), 2);
        if (!jurisdictionVersion)
            return fail(result, "could not parse jurisdiction version number");
        state.jurisdictionVersion = *jurisdictionVersion;
        pos += 2;
    }
    // For a version 5 card without a segment terminator this gives -1 + 21 = 20, the position just
    // after the number of entries.
    state.headerLength += state.aamvaVersion == 1 ? kHeaderLengthVersion1 : kHeaderLengthLaterVersions;

    // Two characters that are not both digits, such as the "DL" of the first designator, mean that
    // the number was left out; that is not a failure.
    if (const auto entries = numberAt(data, static_cast<std::int64_t>(pos), kNumberOfEntriesDigits)) {
        if (*entries == 0)
            return fail(result, "number of entries must be greater than zero");
        state.numberOfEntries = static_cast<std::uint64_t>(*entries);
    } else {
        // Some cards leave the number of entries out; a later version's header then
        // holds the number of entries where the jurisdiction version should be.
        state.headerLength -= static_cast<std::int64_t>(kNumberOfEntriesDigits);
        if (state.aamvaVersion == 1) {
            state.numberOfEntries = 1;
        } else {
            // If "01" was read as the jurisdiction version and "DL" follows, the card has one
            // entry and jurisdiction version 0, and its usual header length of 21 has become 19.
            state.numberOfEntries = static_cast<std::uint64_t>(state.jurisdictionVersion);
            state.jurisdictionVersion = 0;
            if (state.numberOfEntries == 0)
                return fail(result, "number of entries must be greater than zero");
        }
    }
    // This issuer's version 9 cards list designators that do not belong to the file.
    if (state.iin == "636000" && state.aamvaVersion == 9 && state.numberOfEntries >= 4)
        state.numberOfEntries = 1;

    // Added last, so the field shows the versions as corrected above.
    Json::Value header(Json::objectValue);
    header["IIN"] = state.iin;
    header["AAMVAVersion"] = state.aamvaVersion;
    header["jurisdictionVersion"] = state.jurisdictionVersion;
    result.addField("header", "", std::move(header));
    return true;
}

bool DLIDParser::parseSubfileDesignators(StringRef data, DLIDParseState& state, Result& result) {
    const auto entries = static_cast<std::int64_t>(state.numberOfEntries);
    // The signed difference turns negative when the header reaches past the data, and that fails
    // here too.
    if (static_cast<std::int64_t>(data.size()) - state.headerLength < kDesignatorLength * entries)
        return fail(result, "could not parse subfile designators: string too short");

    const std::size_t lengthDigits = hasFiveDigitLengths(state) ? 5 : 4;
    std::int64_t pos = state.headerLength;
    for (std::int64_t i = 0; i < entries; ++i) {
        // The length test counts ten characters a designator, which five-digit
        // lengths overrun: what lies past the end is no number.
        const auto numbers = charactersAt(data, pos + 2, kOffsetDigits + lengthDigits);
        if (!numbers || !allAsciiDigits(*numbers)) {
            const StringRef quoted = numbers ? *numbers : restFrom(data, static_cast<std::size_t>(pos + 2));
            return fail(result, "could not parse subfile designator: offset and/or length must be numeric: '" +
                                    quoted.str() + "'");
        }
        DLIDSubfileDesignator designator;
        // The type lies inside the data because the digits after it do. "DL00410278" gives type
        // DL, offset 41 and length 278.
        designator.subfileType = data.slice(static_cast<std::size_t>(pos), static_cast<std::size_t>(pos + 2)).str();
        designator.subfileOffset = decimalValue(numbers->prefix(kOffsetDigits));
        designator.subfileLength = decimalValue(numbers->dropPrefix(kOffsetDigits));
        // These shifts are stored in the entry, whereas correctedForIssuer works on a copy later.
        // An offset of 0 lowered here becomes -1, which parseSubfile refuses.
        if (state.iin == "360040")
            designator.subfileOffset -= 1;
        else if (hasFiveDigitLengths(state))
            designator.subfileOffset += 1;
        else if (state.iin == "636005" && state.aamvaVersion == 1)
            designator.subfileOffset -= 1;
        state.subfileDesignators.push_back(std::move(designator));
        // Moves on by 10 characters, or by 11 with five-digit lengths.
        pos += 2 + static_cast<std::int64_t>(kOffsetDigits + lengthDigits);
    }
    return true;
}

bool DLIDParser::parseSubfile(const DLIDSubfileDesignator& directoryEntry, StringRef data,
                              const DLIDParseState& state, Result& result) {
    const auto dataLength = static_cast<std::int64_t>(data.size());
    const DLIDSubfileDesignator designator = correctedForIssuer(directoryEntry, state, dataLength);
    // Tested after the corrections, since these can make the offset negative, or the length when
    // the offset passes the end. The conversions to unsigned below rely on this test.
    if (designator.subfileOffset < 0 || designator.subfileLength < 0 ||
        designator.subfileOffset + designator.subfileLength > dataLength)
        return fail(result, "subfile offset + size are invalid");

    const auto offset = static_cast<std::size_t>(designator.subfileOffset);
    StringRef subfile = data.slice(offset, offset + static_cast<std::size_t>(designator.subfileLength));
    if (subfile.size() < 2)
        return fail(result, "subfile too small");
    // The offset may point at the separator before the type; one such character is skipped.
    if (*subfile.begin == state.dataElementSeparator || *subfile.begin == state.segmentTerminator)
        subfile = subfile.dropPrefix(1);

    if (startsWith(subfile, designator.subfileType)) {
        subfile = subfile.dropPrefix(2);
    } else if (subfile.size() < 3 || !state.elementTable.contains(subfile.prefix(3).view())) {
        // Some cards start the subfile with its first element, without the type.
        return fail(result, "subfile type mismatch: " + subfile.prefix(std::min<std::size_t>(3, subfile.size())).str());
    }
    // Left in place, these characters would be read as part of the first element id.
    while (!subfile.empty() && (*subfile.begin == ' ' || *subfile.begin == '\n'))
        subfile = subfile.dropPrefix(1);
    return parseElements(subfile, designator.subfileType, state, result);
}

// Each turn takes a three-character id, the value up to the next separator and then the whole run
// of separators. "DAQ123", a line feed and "DCSSAMPLE" give DAQ with "123" and DCS with "SAMPLE".
// At least three characters go each time, so the loop ends.
bool DLIDParser::parseElements(StringRef elements, const std::string& subfileType, const DLIDParseState& state,
                               Result& result) {
    const char separators[] = {state.dataElementSeparator, state.segmentTerminator};
    const StringRef valueEnds(separators, separators + 2);
    const auto isSeparator = [&state](char c) {
        return c == state.dataElementSeparator || c == state.segmentTerminator;
    };

    while (!elements.empty()) {
        // One or two leftover characters fail the parse; they are not skipped as padding.
        if (elements.size() < 3)
            return fail(result, "element id is cut off");
        const std::string id = elements.prefix(3).str();
        elements = elements.dropPrefix(3);

        const auto entry = state.elementTable.find(id);
        if (entry == state.elementTable.end() && !isJurisdictionElementId(id))
            return fail(result, "Unknown element ID: '" + id + "'");
        // The shared fallback is allowed in neither DL nor ID: ZVA passes in a subfile of type ZV
        // and fails in one of type DL.
        const DLIDElementSpec& element = entry != state.elementTable.end() ? entry->second : kJurisdictionElement;

        const char* const valueEnd = elements.findFirstOf(valueEnds);
        // The last value may lack a separator and then runs to the end of the subfile. An empty
        // value is possible too; it passes the character test and reaches the callback.
        const StringRef value(elements.begin, valueEnd != nullptr ? valueEnd : elements.end);
        elements = elements.dropPrefix(value.size());
        while (!elements.empty() && isSeparator(*elements.begin))
            elements = elements.dropPrefix(1);

        // A character outside the mask does not fail the parse: "18O" for a digits-only element is
        // kept as raw text with a null JSON value.
        if (allMatchCharClass(value, element.charClass))
            element.callback(id, value, result, state);
        else
            result.addField(id, value.str(), Json::Value());

        // Subfile types other than DL and ID have no such restriction.
        if ((subfileType == "DL" && !element.allowedInDL) || (subfileType == "ID" && !element.allowedInID))
            return fail(result, "Element '" + id + "' cannot be in subfile '" + subfileType + "'");
    }
    return true;
}

}  // namespace korvane
