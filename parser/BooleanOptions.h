#pragma once

#include "parser/ConfigResult.h"

#include <json/value.h>

#include <span>
#include <string_view>

namespace korvane {

struct BooleanOption {
    std::string_view name;
    bool* value;
};

// Applies a JSON object whose members are all boolean options of `known`, in the
// byte order of their names, and stops at the first member it cannot take. A
// parser without options passes an empty list.
ConfigResult applyBooleanOptions(const Json::Value& options, std::span<const BooleanOption> known);

}  // namespace korvane
