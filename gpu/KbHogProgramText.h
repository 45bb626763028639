#pragma once

#include <string>
#include <utility>
#include <vector>

// Replaces every occurrence of each placeholder in text with its value.
std::string kbFillTemplate(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

// Definitions both HOG programs share: texels outside the input texture read as
// 0, so that a partial cell or block at the right or bottom end counts only what
// lies inside instead of repeating the edge.
extern const char* const kKbHogInsideTexel;
