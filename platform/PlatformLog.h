#pragma once

#include <string>
#include <vector>

namespace korvane::platform {

// The platform's log: one line per call, written to standard error unless a
// LogCapture is active, in which case the capture keeps it instead.
void platformLog(const std::string& line);

// Collects the log's lines while it lives, so that tests can check what was logged.
// Captures nest: the innermost one gets the lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    friend void platformLog(const std::string& line);

    std::vector<std::string> lines_;
    LogCapture* outer_;
};

} // namespace korvane::platform
