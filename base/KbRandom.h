#pragma once

#include <cstdint>

// Seeds the C library's rand(), which the robust fitting's sampling draws from.
void kbSeedRandom();

// The three draws below come from a per-thread generator seeded by the system's entropy
// source; they need no seeding and are safe to call from any thread.
// Uniform in [a, b]; b itself can occur.
float kbRandomFloat(float a, float b);
// Uniform in [a, b] for a <= b.
uint32_t kbRandomInt(uint32_t a, uint32_t b);
// Uniform in [0, n); 0 when n is 0.
uint32_t kbRandomIndex(uint32_t n);
