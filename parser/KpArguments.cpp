#include "parser/KpArguments.h"

#include <cstdio>
#include <cstdlib>

void kpRequireArgument(const void* pointer, const char* function, const char* argument) {
    if (pointer != nullptr)
        return;
    std::fprintf(stderr, "%s: %s must not be null\n", function, argument);
    std::abort();
}

void kpUseContext(const KvOpaqueRecognitionContext* context, const char* function) {
    kpRequireArgument(context, function, "context");
}
