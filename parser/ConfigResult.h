#pragma once

#include <string>
#include <utility>

namespace korvane {

// The answer of every option and configuration step: ok, or a message saying why not.
struct ConfigResult {
    bool ok = true;
    std::string message;

    static ConfigResult success() { return {}; }
    static ConfigResult failure(std::string message) { return {false, std::move(message)}; }
};

}  // namespace korvane
