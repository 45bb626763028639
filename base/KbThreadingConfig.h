#pragma once

#include <atomic>
#include <cstdint>

// The process-wide threading switches set from the engine's settings; contexts
// on different threads may apply settings at the same time.
struct KbThreadingConfig {
    std::atomic<int32_t> threadCount{-1};
    std::atomic<bool> multithreadingEnabled{false};

    static KbThreadingConfig& instance();
};
