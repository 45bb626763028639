#pragma once

#include "korvane/kp_parser.h"

// The recognition context of a kp_ constructor: checked, never read. Holding a
// reference on it for the duration of the call belongs here once the scanning
// interface offers its retain and release.
void kpUseContext(const KvOpaqueRecognitionContext* context, const char* function);
