/*
 * Formats printf-style messages into single log lines. Both entry points choose a stream and an
 * origin text and pass their arguments to logLine, which drops disabled or nameless levels before
 * expand does the formatting.
 */
#include "base/KbLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Null for levels that are never written.
const char* levelName(KbLogLevel level) {
    // A value outside the enumeration matches no case and also ends at the null below.
    switch (level) {
    case KbLogLevel::Info: return "INFO";
    case KbLogLevel::Warn: return "WARN";
    case KbLogLevel::Critical: return "CRITICAL";
    case KbLogLevel::Error: return "ERROR";
    case KbLogLevel::Debug: break;
    }
    return nullptr;
}

std::string expand(const char* format, va_list arguments) {
    if (format == nullptr)
        return {};
    // Measuring uses up a va_list, so it works on a copy and leaves arguments for the second pass.
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // An empty message or a formatting error gives empty text; the line is still written with its
    // level and origin.
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is the string's own terminator: "abc" has length 3 and vsnprintf writes 4.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

// One print call per line keeps lines from different threads apart.
void logLine(FILE* stream, KbLogLevel level, bool enabled, const std::string& origin,
             const char* format, va_list arguments) {
    const char* name = levelName(level);
    if (!enabled || name == nullptr)
        return;
    const std::string message = expand(format, arguments);
    std::fprintf(stream, "%s: %s: %s\n", name, origin.c_str(), message.c_str());
}

}  // namespace

void kbLog(const char* tag, KbLogLevel level, bool enabled, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    logLine(stdout, level, enabled, tag ? tag : "", format, arguments);
    va_end(arguments);
}

void kbLogAt(const char* file, int line, KbLogLevel level, bool enabled, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    logLine(level == KbLogLevel::Info ? stdout : stderr, level, enabled,
            std::string(file ? file : "") + ":" + std::to_string(line), format, arguments);
    va_end(arguments);
}
