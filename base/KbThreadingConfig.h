#pragma once

#include <cstdint>

// The process-wide threading switches set from the engine's settings.
struct KbThreadingConfig {
    int32_t threadCount = -1;
    bool multithreadingEnabled = false;

    static KbThreadingConfig& instance();
};
