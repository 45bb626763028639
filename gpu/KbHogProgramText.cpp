#include "gpu/KbHogProgramText.h"

std::string kbFillTemplate(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [placeholder, value] : values)
        for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    return text;
}

// The generated sampling code calls texture2D on the sampler `image`; the macro
// routes those calls through the edge test.
const char* const kKbHogInsideTexel =
    "vec4 insideTexel(sampler2D sampler, vec2 position) {\n"
    "    return all(lessThan(position, vec2(1.0))) ? texture2D(sampler, position) : vec4(0.0);\n"
    "}\n"
    "#define texture2D insideTexel\n";
