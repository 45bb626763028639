/*
 * Splits a run of GS1 text into its AI fields and puts a separator behind those of variable
 * length. The parser finds the AI at the front of the text in tables ordered by AI length, cuts
 * off its field, and calls itself on what is left until nothing remains. Results are joined on the
 * way back, so one unknown AI or short field anywhere fails the whole text with NotFoundException.
 */
#include "readers/multiline/gs1/FieldParser.h"

#include "readers/twod/Exception.h"

#include <algorithm>
#include <array>
#include <span>

namespace zxing::oned::rss::expanded::decoders {
namespace {

// AIs first..last take data of exactly `length` characters, or of at most `length`
// when `variable`.
struct AiRange {
    // The AI range is inclusive at both ends, and `length` does not count the AI's own characters.
    int first;
    int last;
    int length;
    bool variable;
};

constexpr bool kFixed = false;
constexpr bool kVariable = true;

// The lookup takes the first table that matches, and no AI here is the start of one in the longer
// tables. A new entry has to keep it that way, or it would hide the longer AI.
constexpr std::array<AiRange, 11> kTwoDigitAis = {{
    {0, 0, 18, kFixed},
    {1, 2, 14, kFixed},
    {10, 10, 20, kVariable},
    {11, 13, 6, kFixed},
    {15, 17, 6, kFixed},
    {20, 20, 2, kFixed},
    {21, 21, 20, kVariable},
    {22, 22, 29, kVariable},
    {30, 30, 8, kVariable},
    {37, 37, 8, kVariable},
    {90, 99, 30, kVariable},
}};

constexpr std::array<AiRange, 16> kThreeDigitAis = {{
    {240, 241, 30, kVariable},
    {242, 242, 6, kVariable},
    {243, 243, 20, kVariable},
    {250, 251, 30, kVariable},
    {253, 253, 30, kVariable},
    {254, 254, 20, kVariable},
    {255, 255, 25, kVariable},
    {400, 401, 30, kVariable},
    {402, 402, 17, kFixed},
    {403, 403, 30, kVariable},
    {410, 416, 13, kFixed},
    {420, 420, 20, kVariable},
    {421, 421, 12, kVariable},
    {422, 422, 3, kFixed},
    {423, 423, 15, kVariable},
    {424, 427, 3, kFixed},
}};

// Three digits name the AI; the fourth character (a decimal point position) belongs to it.
constexpr std::array<AiRange, 11> kThreeDigitPlusDigitAis = {{
    {310, 316, 6, kFixed},
    {320, 337, 6, kFixed},
    {340, 357, 6, kFixed},
    {360, 369, 6, kFixed},
    {390, 390, 15, kVariable},
    {391, 391, 18, kVariable},
    {392, 392, 15, kVariable},
    {393, 393, 18, kVariable},
    {394, 394, 4, kFixed},
    {703, 703, 31, kVariable},
    {710, 713, 20, kVariable},
}};

// All four digits are compared here, unlike in the table above, where the fourth may be any
// character.
constexpr std::array<AiRange, 32> kFourDigitAis = {{
    {7001, 7001, 13, kFixed},
    {7002, 7002, 30, kVariable},
    {7003, 7003, 10, kFixed},
    {7004, 7004, 4, kVariable},
    {7005, 7005, 12, kVariable},
    {7006, 7006, 6, kFixed},
    {7007, 7007, 12, kVariable},
    {7008, 7008, 3, kVariable},
    {7009, 7009, 10, kVariable},
    {7010, 7010, 2, kVariable},
    {7020, 7022, 20, kVariable},
    {7023, 7023, 30, kVariable},
    {8001, 8001, 14, kFixed},
    {8002, 8002, 20, kVariable},
    {8003, 8004, 30, kVariable},
    {8005, 8005, 6, kFixed},
    {8006, 8006, 18, kFixed},
    {8007, 8007, 30, kVariable},
    {8008, 8008, 12, kVariable},
    {8010, 8010, 30, kVariable},
    {8011, 8011, 12, kVariable},
    {8012, 8012, 20, kVariable},
    {8017, 8018, 18, kFixed},
    {8019, 8019, 10, kVariable},
    {8020, 8020, 25, kVariable},
    {8100, 8100, 6, kFixed},
    {8101, 8101, 10, kFixed},
    {8102, 8102, 2, kFixed},
    {8110, 8110, 70, kVariable},
    {8111, 8111, 4, kFixed},
    {8112, 8112, 70, kVariable},
    {8200, 8200, 70, kVariable},
}};

// The range holding the AI whose digits, padded to `digits`, equal the text's first ones.
const AiRange* findRange(std::span<const AiRange> ranges, const std::string& text, std::size_t digits) {
    // A text shorter than `digits` gives a shorter prefix, which equals no padded AI.
    const std::string prefix = text.substr(0, digits);
    for (const AiRange& range : ranges) {
        for (int ai = range.first; ai <= range.last; ++ai) {
            std::string written = std::to_string(ai);
            // Padding matters for the two-digit AIs below 10: 1 has to compare as 01.
            written.insert(0, digits - std::min(digits, written.size()), '0');
            if (written == prefix)
                return &range;
        }
    }
    return nullptr;
}

std::string process(const AiRange& range, int aiSize, const std::string& raw) {
    return range.variable ? FieldParser::processVariableAI(aiSize, range.length, raw)
                          : FieldParser::processFixedAI(aiSize, range.length, raw);
}

} // namespace

// 1124031510AB12 is cut into 11240315, which is fixed, and 10AB12, which is variable and gets a
// separator. Empty text gives nullopt, which ends the recursion.
std::optional<std::string> FieldParser::parseFieldsInGeneralPurpose(const std::string& raw) {
    if (raw.empty())
        return std::nullopt;
    // A single leftover character cannot name an AI; it fails the text instead of being dropped.
    if (raw.size() < 2)
        throw NotFoundException();
    if (const AiRange* range = findRange(kTwoDigitAis, raw, 2))
        return process(*range, 2, raw);
    if (raw.size() < 3)
        throw NotFoundException();
    if (const AiRange* range = findRange(kThreeDigitAis, raw, 3))
        return process(*range, 3, raw);
    if (const AiRange* range = findRange(kThreeDigitPlusDigitAis, raw, 3))
        return process(*range, 4, raw);
    if (raw.size() < 4)
        throw NotFoundException();
    if (const AiRange* range = findRange(kFourDigitAis, raw, 4))
        return process(*range, 4, raw);
    throw NotFoundException();
}

// The field must be there in full. No separator follows it, since its AI already tells where it
// ends.
std::string FieldParser::processFixedAI(int aiSize, int fieldSize, const std::string& raw) {
    const auto ai = static_cast<std::size_t>(aiSize);
    const auto field = static_cast<std::size_t>(fieldSize);
    if (raw.size() < ai + field)
        throw NotFoundException();
    std::string result = raw.substr(0, ai + field);
    if (const std::optional<std::string> rest = parseFieldsInGeneralPurpose(raw.substr(ai + field)))
        result += *rest;
    return result;
}

// Takes as much as the maximum allows, without looking for a separator in the text. For
// 301234567821X, AI 30 holds 8 characters: 3012345678 and a separator are written, and 21X is
// parsed next. An AI with no data behind it is accepted as an empty field.
std::string FieldParser::processVariableAI(int aiSize, int variableFieldSize, const std::string& raw) {
    const auto ai = static_cast<std::size_t>(aiSize);
    const std::size_t end = std::min(raw.size(), ai + static_cast<std::size_t>(variableFieldSize));
    // A three-character text naming a four-character AI has no data position: substr throws.
    std::string result = raw.substr(0, ai) + raw.substr(ai, end - std::min(end, ai)) + kGroupSeparator;
    if (const std::optional<std::string> rest = parseFieldsInGeneralPurpose(raw.substr(end)))
        result += *rest;
    return result;
}

} // namespace zxing::oned::rss::expanded::decoders
