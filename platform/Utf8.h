#pragma once

#include <cstddef>
#include <string>

namespace korvane::platform {

// Strict UTF-8 as the base library checks it: no overlong forms, surrogates,
// noncharacters or code points from U+100000 on.
bool isValidUtf8(const std::string& text);

// A byte that continues a character begun before it.
inline bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Characters as the starts of their byte sequences, which is what text drawing
// counts; invalid bytes count one each.
size_t utf8CharacterCount(const std::string& text);

} // namespace korvane::platform
