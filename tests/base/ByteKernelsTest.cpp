/*
 * Compares the byte kernels for dot product, sum and sum of squares with plain loops. Lengths 0 to
 * 100 exercise the block and tail handling, and two long inputs sit on either side of the 32-bit
 * limit. All results are unsigned 32-bit values that wrap.
 */
#include "base/KbByteKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The plain sums, wrapping modulo 2^32 as the kernels do.
uint32_t plainDot(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // The length comes from a alone, so b must be at least as long.
    uint32_t dot = 0;
    for (size_t j = 0; j < a.size(); ++j)
        dot += uint32_t{a[j]} * b[j];
    return dot;
}

void plainSums(const std::vector<uint8_t>& d, uint32_t& sum, uint32_t& squares) {
    sum = 0;
    squares = 0;
    for (const uint8_t x : d) {
        sum += x;
        squares += uint32_t{x} * x;
    }
}

std::vector<uint8_t> randomBytes(std::mt19937& random, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

// Every length from empty through several 16- and 8-byte blocks with each tail, random and
// extreme bytes; outputs start with garbage, which must be overwritten, never added to.
TEST(ByteKernels, EqualThePlainSumsAtEveryLength) {
    // The fixed seed gives the same bytes on every run. At length 0 the expected results are 0, so
    // the kernels must write their outputs even with nothing to sum.
    std::mt19937 random(3);
    for (size_t n = 0; n <= 100; ++n) {
        // A fill of -1 keeps the random bytes; 0 and 255 replace them with the extremes.
        for (const int fill : {-1, 0, 255}) {
            SCOPED_TRACE(testing::Message() << "length " << n << " fill " << fill);
            std::vector<uint8_t> a = randomBytes(random, n);
            std::vector<uint8_t> b = randomBytes(random, n);
            if (fill >= 0) {
                a.assign(n, static_cast<uint8_t>(fill));
                b.assign(n, static_cast<uint8_t>(fill));
            }
            uint32_t dot = 12345;
            kbByteDotProduct(a.data(), n, b.data(), &dot);
            EXPECT_EQ(dot, plainDot(a, b));
            uint32_t sum = 777;
            uint32_t squares = 999;
            kbByteSumAndSumOfSquares(a.data(), static_cast<uint32_t>(n), &sum, &squares);
            uint32_t expectedSum = 0;
            uint32_t expectedSquares = 0;
            plainSums(a, expectedSum, expectedSquares);
            EXPECT_EQ(sum, expectedSum);
            EXPECT_EQ(squares, expectedSquares);
        }
    }
}

TEST(ByteKernels, ExactUpToTheirBoundsAndWrapBeyond) {
    // 66,051 bytes of 255: 66,051 * 65,025 = 4,294,966,275 still fits 32 bits; one more byte wraps.
    for (const size_t n : {size_t{66051}, size_t{66052}}) {
        const std::vector<uint8_t> bytes(n, 255);
        uint32_t dot = 0;
        kbByteDotProduct(bytes.data(), n, bytes.data(), &dot);
        // The product is formed in 64 bits and then cut to 32: 66,052 * 65,025 = 4,295,031,300,
        // which leaves 64,004.
        EXPECT_EQ(dot, static_cast<uint32_t>(uint64_t{n} * 65025));
        uint32_t sum = 0;
        uint32_t squares = 0;
        kbByteSumAndSumOfSquares(bytes.data(), static_cast<uint32_t>(n), &sum, &squares);
        EXPECT_EQ(sum, n * 255);
        // The dot product multiplied the buffer by itself, so it equals the sum of squares,
        // wrapped or not.
        EXPECT_EQ(squares, dot);
    }
}

}  // namespace
