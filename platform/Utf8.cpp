/*
 * Validates strings through the base library's checker and counts characters by skipping
 * continuation bytes, so a three-byte character counts once.
 */
#include "platform/Utf8.h"

#include "base/KbCheckUTF8.h"

#include <algorithm>

namespace korvane::platform {

bool isValidUtf8(const std::string& text) {
    KbCheckUTF8 check(text);
    check.run();
    return check.valid();
}

size_t utf8CharacterCount(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isUtf8Continuation(c); }));
}

} // namespace korvane::platform
