#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// JSON text as the parser reads and writes it everywhere: the reader allows
// comments and any root value; the writer uses the indented multi-line layout
// (three spaces a level) that ends with a line break. Text that cannot be read
// gives nothing.
std::optional<Json::Value> readJson(std::string_view text);
std::string styledJson(const Json::Value& value);

}  // namespace korvane
