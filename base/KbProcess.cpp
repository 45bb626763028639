/*
 * Reads the running program's name and path from the C library and /proc, and suspends the calling
 * thread.
 */
#include "base/KbProcess.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

std::string kbProgramName() {
    const std::string invoked = program_invocation_short_name;
    if (!invoked.empty())
        return invoked;
    const std::string path = kbExecutablePath();
    // For an empty path rfind gives npos, and npos + 1 wraps to 0, so the result is empty too.
    return path.substr(path.rfind('/') + 1);
}

std::string kbExecutablePath() {
    char buffer[1024];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink truncates silently and adds no terminator, so a completely filled buffer is treated
    // as cut off.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

void kbSleep(float seconds) {
    // Compared before converting so that NaN and huge requests stay defined.
    const float milliseconds = seconds * 1000.0f;
    if (!(milliseconds >= 1.0f))
        return;
    constexpr float longest = 86400000.0f;  // a day
    std::this_thread::sleep_for(std::chrono::milliseconds(
        static_cast<long long>(milliseconds < longest ? milliseconds : longest)));
}
