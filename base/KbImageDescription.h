#pragma once

#include "base/KbImageType.h"
#include "base/KbIntrusiveCountedBase.h"

#include <cstdint>

// Where the planes of a camera frame lie in one block of memory. Offsets and
// row bytes are bytes; a row bytes of 0 means "not given" (tightly packed).
// Copies start with a count of 0.
class KbImageDescription : public KbIntrusiveCountedBase<KbImageDescription> {
public:
    KbImageType layout = KbImageType::None;
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t memorySize = 0;
    uint64_t firstPlaneOffset = 0;
    uint64_t firstPlaneRowBytes = 0;
    uint64_t secondPlaneOffset = 0;
    uint64_t secondPlaneRowBytes = 0;
};
