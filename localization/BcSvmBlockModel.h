#pragma once

#include <cstddef>

// The trained decision function of 2D-code blocks in dlib's serialized form,
// made by tools/kvtrainblocks.
extern const unsigned char kBcSvmBlockModel[];
extern const size_t kBcSvmBlockModelSize;
