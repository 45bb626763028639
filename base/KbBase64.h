#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class KbBase64 {
public:
    static std::string encode(const void* bytes, size_t count);
    static std::string encode(std::string_view bytes);
    // White space anywhere is ignored; text that is not valid Base64 gives "".
    static std::string decode(std::string_view text);
};
