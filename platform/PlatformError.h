#pragma once

#include <string>

namespace korvane::platform {

// What a failed platform call reports: the area that failed, its code there and a
// sentence for people.
struct PlatformError {
    std::string domain;
    long code = 0;
    std::string message;

    bool operator==(const PlatformError&) const = default;
};

} // namespace korvane::platform
