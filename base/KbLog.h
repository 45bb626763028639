#pragma once

#include <cstdint>

enum class KbLogLevel : int32_t { Debug = 0, Info = 1, Warn = 2, Critical = 3, Error = 4 };

// Writes "<LEVEL>: <tag>: <message>\n" to standard output. Debug and unknown levels, and a
// false enabled flag, write nothing. The tag is printed as it is, never read as a format.
void kbLog(const char* tag, KbLogLevel level, bool enabled, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Writes "<LEVEL>: <file>:<line>: <message>\n": Info to standard output, Warn, Critical and
// Error to standard error.
void kbLogAt(const char* file, int line, KbLogLevel level, bool enabled, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
