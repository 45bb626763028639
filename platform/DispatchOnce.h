#pragma once

#include "platform/DispatchQueue.h"

#include <mutex>

namespace korvane::platform {

// Runs a block the first time it is asked to, across threads; later callers wait for
// that first run to end. A block that throws leaves it for the next caller.
class DispatchOnce {
public:
    void run(const Block& block) { std::call_once(flag_, block); }

private:
    std::once_flag flag_;
};

} // namespace korvane::platform
