#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a fuzzer's bytes front to back as the choices of one run. Past the end
// every number is 0 and every text empty, so any input makes a complete run.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}

    size_t remaining() const { return static_cast<size_t>(end_ - at_); }

    uint8_t byte() { return at_ < end_ ? *at_++ : 0; }

    uint32_t u32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }

    // A number in [0, limit].
    uint32_t upTo(uint32_t limit) { return limit == UINT32_MAX ? u32() : u32() % (limit + 1); }

    // Up to `count` bytes, fewer when the input ends first.
    std::vector<uint8_t> bytes(size_t count) {
        count = std::min(count, remaining());
        std::vector<uint8_t> taken(at_, at_ + count);
        at_ += count;
        return taken;
    }

    std::string text(size_t count) {
        const std::vector<uint8_t> taken = bytes(count);
        return std::string(taken.begin(), taken.end());
    }

    // A text of a length the input chooses, at most `limit` bytes.
    std::string sizedText(size_t limit) { return text(byte() % (limit + 1)); }

    std::string rest() { return text(remaining()); }

    // Fills the buffer with the pattern over and over, as buffer[i] = pattern[i % size],
    // in copies that double: frames of a few hundred kilobytes, filled a byte at a time,
    // took most of an input's time. An empty pattern leaves the buffer as it is.
    static void fillRepeating(std::vector<uint8_t>& buffer, const std::vector<uint8_t>& pattern) {
        size_t filled = std::min(pattern.size(), buffer.size());
        std::copy_n(pattern.begin(), filled, buffer.begin());
        while (filled > 0 && filled < buffer.size()) {
            const size_t count = std::min(filled, buffer.size() - filled);
            std::copy_n(buffer.begin(), count, buffer.begin() + std::ptrdiff_t(filled));
            filled += count;
        }
    }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};
