#pragma once

#include "parser/Parser.h"
#include "parser/StringRef.h"

#include <string>

namespace korvane {

// Splits GS1 element strings into one field per application identifier, in the
// machine-readable form (a GS ends a variable-length value) and, when allowed, the
// human-readable form with each AI in parentheses. With outputHumanReadableString
// a successful parse ends with the field "humanReadableString": the elements
// rewritten in the human-readable form, which parses back to the same fields.
class Gs1AiParser final : public Parser {
public:
    std::unique_ptr<Result> parse(const char* begin, const char* end) const override;
    ConfigResult setOptions(const Json::Value& options) override;

    bool strictMode() const { return strictMode_; }
    bool allowMachineReadableCodes() const { return allowMachineReadableCodes_; }
    bool allowHumanReadableCodes() const { return allowHumanReadableCodes_; }
    bool outputHumanReadableString() const { return outputHumanReadableString_; }

private:
    // Reads the element at the front of `remaining` and appends its human-readable
    // form; false when the parse must stop.
    bool parseElement(Result& result, StringRef& remaining, std::string& humanReadable) const;

    bool strictMode_ = false;  // stored, read by no step of the parse
    bool allowMachineReadableCodes_ = true;
    bool allowHumanReadableCodes_ = false;
    bool outputHumanReadableString_ = false;
};

}  // namespace korvane
