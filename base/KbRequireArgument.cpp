/*
 * Both entry points end in failWith, which joins the parts of the message into one line and
 * aborts.
 */
#include "base/KbRequireArgument.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void failWith(const char* function, const char* problem, const char* continuation) {
    std::fprintf(stderr, "%s: %s%s\n", function, problem, continuation);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

} // namespace

void kbFailArgument(const char* function, const char* problem) { failWith(function, problem, ""); }

void kbRequireArgument(const void* pointer, const char* function, const char* argument) {
    if (pointer == nullptr)
        failWith(function, argument, " must not be null");
}
