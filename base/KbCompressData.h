#pragma once

#include "base/KbByteBufferAlgorithm.h"

// Compresses a buffer into the zlib format in one call, at zlib's default level.
class KbCompressData : public KbByteBufferAlgorithm {
public:
    using KbByteBufferAlgorithm::KbByteBufferAlgorithm;

    // After a run: true when the data got no larger.
    bool hasValidParameters() const override;
    // False for missing or empty input, input of 4 GiB or more, or a zlib failure.
    bool run() override;
};
