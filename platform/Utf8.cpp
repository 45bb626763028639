#include "platform/Utf8.h"

#include "base/KbCheckUTF8.h"

namespace korvane::platform {

bool isValidUtf8(const std::string& text) {
    KbCheckUTF8 check(text);
    check.run();
    return check.valid();
}

} // namespace korvane::platform
