#pragma once

#include <cstddef>

// The trained decision function of 2D-code blocks in dlib's serialized form: the bytes
// of localization/BcSvmBlockModel.dat, which tools/kvtrainblocks writes, compiled in at
// build time.
extern const unsigned char kBcSvmBlockModel[];
extern const size_t kBcSvmBlockModelSize;
