#include "parser/Gs1AiParser.h"

#include "parser/BooleanOptions.h"
#include "parser/Gs1FieldParser.h"

#include <optional>

namespace korvane {

namespace {

constexpr char kGroupSeparator = '\x1d';
// The ")" of a human-readable AI stands at most this far after its "(".
constexpr std::size_t kMaxClosingParenthesisOffset = 5;

// An AI found at the front of the data, and the data that follows it.
struct FoundAi {
    std::string key;
    const Gs1FieldParser::AiEntry* entry = nullptr;
    // The indicator digit of a four-digit AI written in parentheses, such as "(3103)";
    // none when the value follows the AI directly.
    std::optional<char> movedIndicator;
    StringRef rest;
};

FoundAi findMachineReadableAi(StringRef remaining) {
    for (std::size_t length = 1; length <= 4 && length <= remaining.size(); ++length) {
        const StringRef key = remaining.prefix(length);
        if (const auto* entry = Gs1FieldParser::findAi(key.view()))
            return {key.str(), entry, std::nullopt, remaining.dropPrefix(length)};
    }
    return {};
}

FoundAi findHumanReadableAi(StringRef remaining) {
    const char* const close = remaining.find(')');
    if (close == nullptr || static_cast<std::size_t>(close - remaining.begin) > kMaxClosingParenthesisOffset)
        return {};
    const StringRef ai(remaining.begin + 1, close);
    const StringRef rest(close + 1, remaining.end);
    if (const auto* entry = Gs1FieldParser::findAi(ai.view()))
        return {ai.str(), entry, std::nullopt, rest};
    // The table keys the indicator families by their three leading digits.
    if (ai.size() == 4) {
        const StringRef key = ai.prefix(3);
        if (const auto* entry = Gs1FieldParser::findAi(key.view()); entry != nullptr && entry->indicatorDigit)
            return {key.str(), entry, ai.begin[3], rest};
    }
    return {};
}

// The element as it is written in the human-readable form, from the value the
// validator used (with the GS that ended it, if any).
std::string humanReadableText(const FoundAi& found, StringRef used) {
    if (!used.empty() && *(used.end - 1) == kGroupSeparator)
        used = used.dropSuffix(1);
    if (found.entry->indicatorDigit && !used.empty())
        return "(" + found.key + *used.begin + ")" + used.dropPrefix(1).str();
    return "(" + found.key + ")" + used.str();
}

}  // namespace

std::unique_ptr<Result> Gs1AiParser::parse(const char* begin, const char* end) const {
    auto result = std::make_unique<Result>(ResultStatus::gs1Ai);
    StringRef remaining(begin, end);
    if (remaining.size() < 2) {
        result->fail("data string is too short");
        return result;
    }
    if (*remaining.begin == kGroupSeparator)
        remaining = remaining.dropPrefix(1);

    std::string humanReadable;
    while (!remaining.empty())
        if (!parseElement(*result, remaining, humanReadable))
            return result;

    if (outputHumanReadableString_)
        result->addField("humanReadableString", humanReadable, Json::Value(humanReadable));
    return result;
}

bool Gs1AiParser::parseElement(Result& result, StringRef& remaining, std::string& humanReadable) const {
    const bool inParentheses = *remaining.begin == '(';
    FoundAi found;
    if (allowMachineReadableCodes_ && !inParentheses)
        found = findMachineReadableAi(remaining);
    else if (allowHumanReadableCodes_ && inParentheses)
        found = findHumanReadableAi(remaining);
    if (found.entry == nullptr) {
        result.fail("invalid AI");
        return false;
    }

    // A moved indicator goes back in front of its value, in a copy of the data.
    const std::string joined = found.movedIndicator ? *found.movedIndicator + found.rest.str() : std::string();
    StringRef value = found.movedIndicator ? StringRef(joined) : found.rest;
    const char* const valueStart = value.begin;
    if (value.size() < found.entry->minLength) {
        result.fail("data string has illegal size");
        return false;
    }
    if (!found.entry->validator(found.key, result, value, *this))
        return false;

    const StringRef used(valueStart, value.begin);
    humanReadable += humanReadableText(found, used);
    // Every validator of an indicator family uses the indicator digit first.
    remaining = found.movedIndicator ? found.rest.dropPrefix(used.size() - 1) : value;
    return true;
}

ConfigResult Gs1AiParser::setOptions(const Json::Value& options) {
    const BooleanOption known[] = {
        {"allowHumanReadableCodes", &allowHumanReadableCodes_},
        {"allowMachineReadableCodes", &allowMachineReadableCodes_},
        {"outputHumanReadableString", &outputHumanReadableString_},
        {"strictMode", &strictMode_},
    };
    return applyBooleanOptions(options, known);
}

}  // namespace korvane
