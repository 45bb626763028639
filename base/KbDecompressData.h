#pragma once

#include "base/KbByteBufferAlgorithm.h"

// Inflates zlib-format data in one call into at most capacity() bytes.
class KbDecompressData : public KbByteBufferAlgorithm {
public:
    static constexpr uint64_t defaultCapacity = 0x180000;  // 1.5 MiB

    using KbByteBufferAlgorithm::KbByteBufferAlgorithm;

    // After a run: true when the output is at least as large as the input.
    bool hasValidParameters() const override;
    // False for missing input, and for corrupt or truncated data: a damaged stream is never
    // passed off as the original, and neither is data that inflates beyond the capacity.
    bool run() override;

    uint64_t capacity() const { return defaultCapacity; }
};
