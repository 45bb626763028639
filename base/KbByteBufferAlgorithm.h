#pragma once

#include "base/KbIAlgorithm.h"

#include <cstdint>
#include <vector>

// Base of the algorithms that turn one caller-owned byte buffer into an owned one.
class KbByteBufferAlgorithm : public KbIAlgorithm {
public:
    // input is not copied and must stay valid until run() returns.
    KbByteBufferAlgorithm(const void* input, uint64_t inputSize)
        : input_(static_cast<const uint8_t*>(input)), inputSize_(inputSize) {}

    bool hasValidInput() const override { return input_ != nullptr && inputSize_ != 0; }

    // Null until a run succeeds; each successful run replaces the output, a failed one keeps it.
    const uint8_t* output() const { return hasOutput_ ? output_.data() : nullptr; }
    uint64_t outputSize() const { return output_.size(); }

protected:
    bool hasOutput() const { return hasOutput_; }
    const uint8_t* input() const { return input_; }
    uint64_t inputSize() const { return inputSize_; }

    void setOutput(const uint8_t* bytes, uint64_t size) {
        output_.assign(bytes, bytes + size);
        hasOutput_ = true;
    }

private:
    const uint8_t* input_;
    uint64_t inputSize_;
    std::vector<uint8_t> output_;
    bool hasOutput_ = false;
};
