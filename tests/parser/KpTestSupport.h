#pragma once

#include "korvane/kp_parser.h"

#include <string>

namespace kptest {

// Any non-null pointer serves: the kp_ functions check the context and never read it.
inline KvOpaqueRecognitionContext* someContext() {
    static char context;
    return reinterpret_cast<KvOpaqueRecognitionContext*>(&context);
}

// The bytes of a KpData as its length counts them (with the NUL where it counts one).
inline std::string textOf(KpData data) {
    return data.data == nullptr ? std::string() : std::string(data.data, data.length);
}

}  // namespace kptest
