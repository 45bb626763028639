#include "parser/MrtdParser.h"

#include "parser/BooleanOptions.h"
#include "parser/MrtdCheckDigit.h"
#include "parser/MrtdDocumentNumber.h"
#include "parser/MrtdFieldReader.h"
#include "parser/MrtdParseState.h"
#include "parser/MrzText.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

namespace {

enum class MrtdFormat { td1, td2, td3, mrvA, mrvB };

struct FormatLayout {
    MrtdFormat format;
    std::size_t lines;
    std::size_t lineLength;
    bool visa;  // line 1 begins with "V"
    const char* documentType;
};

constexpr FormatLayout kLayouts[] = {
    {MrtdFormat::td1, 3, 30, false, "td1"},
    {MrtdFormat::mrvB, 2, 36, true, "mrv"},
    {MrtdFormat::td2, 2, 36, false, "td2"},
    {MrtdFormat::mrvA, 2, 44, true, "mrv"},
    {MrtdFormat::td3, 2, 44, false, "td3/mrp"},
};

// Characters of a zone line, counted from 1 as ICAO 9303 counts them.
struct LinePositions {
    std::size_t line;
    std::size_t first;
    std::size_t last;
};

using Lines = std::vector<StringRef>;

const FormatLayout* layoutOf(const Lines& lines) {
    // Needs at least one line, which parse has made sure of. The lengths of the other lines are
    // left to shortLine.
    const std::size_t length = lines.front().size();
    const bool visa = length > 0 && *lines.front().begin == 'V';
    for (const FormatLayout& layout : kLayouts)
        if (layout.lines == lines.size() && layout.lineLength == length && (!layout.visa || visa))
            return &layout;
    return nullptr;
}

// The composite check digit covers the other checked fields with their digits.
void verifyComposite(MrtdParseState& state, const Lines& lines, std::initializer_list<LinePositions> ranges,
                     LinePositions checkPosition) {
    MrtdCheckDigit composite("compositeChecksum", state);
    // Turns inclusive positions counted from 1 into a half-open slice counted from 0: {2, 14, 20}
    // becomes lines[1].slice(13, 20), the seven characters of the birth date and its digit.
    for (const LinePositions& range : ranges)
        composite.add(lines[range.line - 1].slice(range.first - 1, range.last));
    composite.verify(lines[checkPosition.line - 1].begin[checkPosition.first - 1]);
}

// Line 1 of every two-line format.
void readTopLine(MrtdFieldReader& reader, StringRef line, std::size_t nameWidth) {
    reader.startLine(line);
    // Code, state and name fill the line exactly: 2 + 3 + 31 = 36 or 2 + 3 + 39 = 44.
    reader.readDocumentCode();
    reader.readText("issuingState", 3);
    reader.readName(nameWidth);
}

// Line 2 of every two-line format, from the document number to the expiry date.
void readPersonalData(MrtdFieldReader& reader, MrtdDocumentNumber& number, StringRef line, bool numberMayContinue) {
    reader.startLine(line);
    number.read(reader.cursor());
    // Passes the check position whether it held a digit or the filler of a continued number.
    reader.skip(1);
    if (!numberMayContinue)
        number.requireComplete();
    reader.readText("nationality", 3);
    reader.readDate("birthDate");
    reader.skip(1);
    reader.readSex();
    reader.readDate("expiryDate");
    reader.skip(1);
}

void readTd1(MrtdFieldReader& reader, MrtdDocumentNumber& number, const Lines& lines) {
    reader.startLine(lines[0]);
    reader.readDocumentCode();
    reader.readText("issuingState", 3);
    number.read(reader.cursor());
    reader.skip(1);
    // The optional data follows the check position directly here. Afterwards remainingWidth() is
    // 15 for a number of ordinary length and smaller when the number took a share.
    number.readContinuation(reader.cursor(), 15);
    reader.readText("optional", number.remainingWidth());

    // The fields of this line take 29 characters; the thirtieth is the composite check digit.
    reader.startLine(lines[1]);
    reader.readDate("birthDate");
    reader.skip(1);
    reader.readSex();
    reader.readDate("expiryDate");
    reader.skip(1);
    reader.readText("nationality", 3);
    reader.readText("optional1", 11);

    reader.startLine(lines[2]);
    reader.readName(30);
}

void readFields(MrtdFormat format, MrtdParseState& state, const Lines& lines) {
    MrtdFieldReader reader(state);
    MrtdDocumentNumber number(state);
    switch (format) {
    case MrtdFormat::td1:
        verifyComposite(state, lines, {{1, 6, 30}, {2, 1, 7}, {2, 9, 15}, {2, 19, 29}}, {2, 30, 30});
        readTd1(reader, number, lines);
        break;
    case MrtdFormat::td2:
        verifyComposite(state, lines, {{2, 1, 10}, {2, 14, 20}, {2, 22, 35}}, {2, 36, 36});
        readTopLine(reader, lines[0], 31);
        readPersonalData(reader, number, lines[1], true);
        // The optional data comes after the expiry date, so a continued number is completed only
        // now. 28 characters lie before these 7, and the 36th is the composite digit.
        number.readContinuation(reader.cursor(), 7);
        reader.readText("optional", number.remainingWidth());
        break;
    case MrtdFormat::td3:
        verifyComposite(state, lines, {{2, 1, 10}, {2, 14, 20}, {2, 22, 43}}, {2, 44, 44});
        readTopLine(reader, lines[0], 39);
        readPersonalData(reader, number, lines[1], false);
        // The check digit at position 43 is verified but not skipped, since nothing is read after
        // it.
        reader.readText("optional", 14, MrtdCheck::digitOrFiller);
        break;
    // The visa layouts have no composite check here, so their optional data runs to the end of the
    // line: 28 + 16 = 44, and 28 + 8 = 36 for mrvB.
    case MrtdFormat::mrvA:
        readTopLine(reader, lines[0], 39);
        readPersonalData(reader, number, lines[1], false);
        reader.readText("optional", 16);
        break;
    case MrtdFormat::mrvB:
        readTopLine(reader, lines[0], 31);
        readPersonalData(reader, number, lines[1], false);
        reader.readText("optional", 8);
        break;
    }
}

// The first line that is too short for the format's fields, if any.
std::optional<std::size_t> shortLine(const Lines& lines, std::size_t lineLength) {
    // Begins with the second line because layoutOf has already matched the first. A longer line
    // passes, and its surplus is not read.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].size() < lineLength)
            return i;
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Result> MrtdParser::parse(const char* begin, const char* end) const {
    auto result = std::make_unique<Result>(ResultStatus::mrtd);
    MrzText zone;
    zone.assign(StringRef(begin, end));
    // The lines point into zone, which has to live as long as they are used.
    const Lines& lines = zone.lines();
    // Also true for input that has bytes but none that the clean-up keeps.
    if (lines.empty()) {
        result->fail("Input is empty.");
        return result;
    }
    const FormatLayout* const layout = layoutOf(lines);
    if (layout == nullptr) {
        result->fail("Could not determine MRTD type because of invalid data length: " + std::to_string(lines.size()) +
                     "/" + std::to_string(lines.front().size()));
        return result;
    }
    if (const auto line = shortLine(lines, layout->lineLength)) {
        result->fail("Invalid data length of line " + std::to_string(*line + 1) + ": " +
                     std::to_string(lines[*line].size()) + " instead of " + std::to_string(layout->lineLength));
        return result;
    }

    result->addField("documentType", "", layout->documentType);
    MrtdParseState state{*result, relaxedChecksumValidation_, Json::Value()};
    readFields(layout->format, state, lines);
    // Added last, once the checks have recorded their outcomes in the state.
    result->addField("metadata", "", state.metadata);
    return result;
}

ConfigResult MrtdParser::setOptions(const Json::Value& options) {
    const BooleanOption known[] = {{"relaxedChecksumValidation", &relaxedChecksumValidation_}};
    return applyBooleanOptions(options, known);
}

}  // namespace korvane
