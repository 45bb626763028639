/*
 * Sends each log line to the innermost active capture or else to standard error, with the captures
 * chained through outer_ like a stack.
 */
#include "platform/PlatformLog.h"

#include <cstdio>
#include <mutex>

namespace korvane::platform {

namespace {

// Guards the active capture and every capture's lines.
std::mutex logMutex;
LogCapture* activeCapture = nullptr;

} // namespace

void platformLog(const std::string& line) {
    std::lock_guard lock(logMutex);
    if (activeCapture) {
        activeCapture->lines_.push_back(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

LogCapture::LogCapture() {
    std::lock_guard lock(logMutex);
    outer_ = activeCapture;
    activeCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex);
    // Captures have to be destroyed in the reverse order of their creation for this to restore the
    // right one.
    activeCapture = outer_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(logMutex);
    return lines_;
}

} // namespace korvane::platform
