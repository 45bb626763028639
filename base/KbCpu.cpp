/*
 * Answers processor queries: the architecture and feature functions return constants, and only
 * SSE2 is really detected.
 */
#include "base/KbCpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

bool detectSse2() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 0 reports the highest supported leaf in eax, so leaf 1 must exist before its feature
    // bits are read.
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0 || eax < 1)
        return false;
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    return (edx & bit_SSE2) != 0;
#else
    return false;
#endif
}

}  // namespace

int32_t kbCpuArchitecture() { return 7; }
bool kbCpuFeatureA() { return false; }
bool kbCpuFeatureB() { return false; }
bool kbCpuFeatureC() { return false; }

bool kbHasSse2() {
    // Detection runs once, on the first call.
    static const bool hasSse2 = detectSse2();
    return hasSse2;
}
