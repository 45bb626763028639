#pragma once

#include "korvane/kv_common.h"

#include <string>

// Makes engine recognition contexts tagged with the front end's framework identifier.
class KBSContextFactory {
public:
    KBSContextFactory() = delete;

    // A new context with one reference for the caller.
    static KvOpaqueRecognitionContext* context();
    // For contexts made afterwards; "native" until changed.
    static void setFrameworkIdentifier(const std::string& identifier);
    static std::string frameworkIdentifier();
};
