#pragma once

#include "platform/PlatformError.h"

#include <string>

// Errors of the front end's public objects: settings built from dictionaries use code
// 1, failed parses code 0 and refused parser options code 3.
inline constexpr const char* KBSErrorDomain = "KBSErrorDomain";

inline korvane::platform::PlatformError KBSMakeError(long code, std::string message) {
    return {KBSErrorDomain, code, std::move(message)};
}
