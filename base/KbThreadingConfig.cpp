#include "base/KbThreadingConfig.h"

namespace {
// Constant-initialised, so it exists before any code of the library runs.
constinit KbThreadingConfig config;
}  // namespace

KbThreadingConfig& KbThreadingConfig::instance() { return config; }
