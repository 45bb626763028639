/*
 * Creates engine recognition contexts, stamping each with an identifier string kept process-wide
 * under a mutex.
 */
#include "BarcodeScanner/KBSContextFactory.h"

#include "BarcodeScanner/KVEngineInterface.h"

#include <mutex>

namespace {

struct FrameworkIdentifier {
    std::mutex mutex;
    std::string value = "native";
};

// Heap-allocated and not deleted, so the mutex and string stay usable by code that still runs
// during static destruction.
FrameworkIdentifier& identifier() {
    static FrameworkIdentifier& stored = *new FrameworkIdentifier;
    return stored;
}

} // namespace

KvOpaqueRecognitionContext* KBSContextFactory::context() {
    return kvEngine().recognition_context_new_with_framework(frameworkIdentifier().c_str());
}

void KBSContextFactory::setFrameworkIdentifier(const std::string& value) {
    std::lock_guard lock(identifier().mutex);
    identifier().value = value;
}

std::string KBSContextFactory::frameworkIdentifier() {
    std::lock_guard lock(identifier().mutex);
    return identifier().value;
}
