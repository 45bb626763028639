#pragma once

#include <string>

namespace korvane::platform {

// Strict UTF-8 as the base library checks it: no overlong forms, surrogates,
// noncharacters or code points from U+100000 on.
bool isValidUtf8(const std::string& text);

} // namespace korvane::platform
