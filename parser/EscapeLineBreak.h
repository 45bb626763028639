#pragma once

#include <string>

namespace korvane {

// A byte as it is quoted in messages: a carriage return or line feed becomes a
// visible backslash pair, every other byte stays itself.
std::string escapeLineBreak(char ch);

}  // namespace korvane
