/*
 * Supplies the patterns that capture the text to keep; takeEnd's lazy prefix leaves the closing
 * run to the group, where a greedy one would swallow it.
 */
#include "parser/TakeTransformationStrategy.h"

namespace korvane {

namespace {

constexpr CutVariant kTakeVariants[] = {
    {"take", "(.{#}).*", "([#]*).*"},
    {"takeStart", "(.{#}).*", "([#]*).*"},
    {"takeEnd", ".*(.{#})", ".*?([#]*)"},
};

}  // namespace

ConfigResult TakeTransformationStrategy::configure(const Json::Value& description) {
    return configureCut(description, "TakeTransformationStrategy", kTakeVariants);
}

}  // namespace korvane
