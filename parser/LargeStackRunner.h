#pragma once

#include <functional>

namespace korvane {

// Runs work on one long-lived thread whose stack is large enough for the regex
// library's deepest recursion, one piece of work at a time; callers wait for it.
// Work that throws rethrows on the caller's thread. When no such thread can be
// started, and for work given from that thread itself, it runs on the caller's.
void runWithLargeStack(const std::function<void()>& work);

}  // namespace korvane
