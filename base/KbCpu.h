#pragma once

#include <cstdint>

// Processor queries that select vectorised code paths. Every path gives the same results;
// the generic paths are the ones selected here.
int32_t kbCpuArchitecture();
bool kbCpuFeatureA();
bool kbCpuFeatureB();
bool kbCpuFeatureC();
// Whether the processor has SSE2 (false off x86).
bool kbHasSse2();
