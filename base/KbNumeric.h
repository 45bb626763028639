#pragma once

#include <cstdint>

// Normal probability density at x.
float kbGaussian(float x, float mu, float sigma);

// a mod b in [0, |b|), for circular indices. b = 0 gives 0.
int kbPositiveModulo(int a, int b);

// Distance between two positions on a ring of n positions.
int kbCircularDistance(int a, int b, int n);

// n choose k; 0 when n < k. A value beyond 64 bits saturates at the largest
// 64-bit value, so "more than can be enumerated" stays true.
uint64_t kbBinomial(uint64_t n, uint64_t k);
