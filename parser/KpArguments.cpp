/*
 * Puts the context through the argument check under the name "context".
 */
#include "parser/KpArguments.h"

#include "base/KbRequireArgument.h"

void kpUseContext(const KvOpaqueRecognitionContext* context, const char* function) {
    kbRequireArgument(context, function, "context");
}
