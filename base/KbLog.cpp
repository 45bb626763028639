#include "base/KbLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Null for levels that are never written.
const char* levelName(KbLogLevel level) {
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
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

// One print call per line keeps lines from different threads apart.
void writeLine(FILE* stream, const char* level, const std::string& origin,
               const std::string& message) {
    std::fprintf(stream, "%s: %s: %s\n", level, origin.c_str(), message.c_str());
}

}  // namespace

void kbLog(const char* tag, KbLogLevel level, bool enabled, const char* format, ...) {
    const char* name = levelName(level);
    if (!enabled || name == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string message = expand(format, arguments);
    va_end(arguments);
    writeLine(stdout, name, tag ? tag : "", message);
}

void kbLogAt(const char* file, int line, KbLogLevel level, bool enabled, const char* format, ...) {
    const char* name = levelName(level);
    if (!enabled || name == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string message = expand(format, arguments);
    va_end(arguments);
    const std::string origin = std::string(file ? file : "") + ":" + std::to_string(line);
    writeLine(level == KbLogLevel::Info ? stdout : stderr, name, origin, message);
}
