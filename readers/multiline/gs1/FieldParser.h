#pragma once

#include <optional>
#include <string>

namespace zxing::oned::rss::expanded::decoders {

// Ends the data of a variable-length AI in an element string.
inline constexpr char kGroupSeparator = 0x1D;

// Splits the text of one general-purpose segment into GS1 element strings: each AI's
// digits followed by its data, and a GS (0x1D) after the data of every variable-length
// AI. Throws zxing::NotFoundException when an AI is unknown or a fixed field is short.
class FieldParser {
public:
    // Nothing for empty text.
    static std::optional<std::string> parseFieldsInGeneralPurpose(const std::string& rawInformation);
    static std::string processFixedAI(int aiSize, int fieldSize, const std::string& rawInformation);
    static std::string processVariableAI(int aiSize, int variableFieldSize, const std::string& rawInformation);
};

} // namespace zxing::oned::rss::expanded::decoders
