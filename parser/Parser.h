#pragma once

#include "parser/ConfigResult.h"
#include "parser/Result.h"

#include <json/value.h>

#include <memory>

namespace korvane {

// A data parser of one kind. Parsing never throws for bad data and never changes
// the parser: a failure is a result whose status is ResultStatus::failed.
class Parser {
public:
    virtual ~Parser() = default;

    // Parses the bytes [begin, end), which need not be NUL-terminated.
    virtual std::unique_ptr<Result> parse(const char* begin, const char* end) const = 0;
    // Applies a JSON object of options; options stored before a rejected one stay.
    virtual ConfigResult setOptions(const Json::Value& options) = 0;
};

}  // namespace korvane
