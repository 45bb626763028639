/*
 * Checks a JSON object of options against the caller's list and writes each boolean through the
 * pointer listed with its name.
 */
#include "parser/BooleanOptions.h"

#include <algorithm>

namespace korvane {

ConfigResult applyBooleanOptions(const Json::Value& options, std::span<const BooleanOption> known) {
    // Null counts as no options given.
    if (options.isNull())
        return ConfigResult::success();
    if (!options.isObject())
        return ConfigResult::failure("internal error: JSON options are malformed");
    // Values written before a failing member stay written; nothing is rolled back.
    for (const std::string& name : options.getMemberNames()) {
        const auto option = std::find_if(known.begin(), known.end(),
                                         [&name](const BooleanOption& o) { return o.name == name; });
        if (option == known.end())
            return ConfigResult::failure("invalid option: " + name);
        const Json::Value& value = options[name];
        if (!value.isBool())
            return ConfigResult::failure("option '" + name + "' must be boolean");
        *option->value = value.asBool();
    }
    return ConfigResult::success();
}

}  // namespace korvane
