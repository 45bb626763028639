/*
 * Supplies the patterns that capture what is left after trimming; the lazy group leaves the
 * closing run outside, where a greedy one would include it.
 */
#include "parser/TrimTransformationStrategy.h"

namespace korvane {

namespace {

constexpr CutVariant kTrimVariants[] = {
    {"trim", ".{#}(.*).{#}", "[#]*(.*?)[#]*"},
    {"trimStart", ".{#}(.*)", "[#]*(.*)"},
    {"trimEnd", "(.*).{#}", "(.*?)[#]*"},
};

}  // namespace

ConfigResult TrimTransformationStrategy::configure(const Json::Value& description) {
    return configureCut(description, "TrimTransformationStrategy", kTrimVariants);
}

}  // namespace korvane
