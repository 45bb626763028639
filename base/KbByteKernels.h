#pragma once

#include <cstdint>

// Sums over arrays of unsigned bytes, taken in blocks of 16 or 8 bytes with 16-bit
// multiply-adds into four 32-bit lanes where the processor has SSE2, then byte by byte.
// Every addition wraps modulo 2^32, so each result equals the plain sum modulo 2^32: exact
// up to 66,051 bytes for products and squares, 16,843,009 bytes for the plain sum.

// *result = sum of a[j] * b[j] over j < n.
void kbByteDotProduct(const uint8_t* a, uint64_t n, const uint8_t* b, uint32_t* result);

// *sum = sum of d[j], *sumOfSquares = sum of d[j]^2 over j < n.
void kbByteSumAndSumOfSquares(const uint8_t* d, uint32_t n, uint32_t* sum, uint32_t* sumOfSquares);
