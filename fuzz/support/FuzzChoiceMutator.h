#pragma once

#include "support/FuzzScanner.h"

#include <cstddef>
#include <cstdint>

// For targets whose first byte is FuzzScanner::chosenBy's choice. libFuzzer changes that
// byte only as often as any other, so the children of the corpus's inputs, which enable
// every symbology, kept nearly all of them enabled and ran at their cost; a quarter of
// the children here enable one family instead.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (size > 0 && seed % 4 == 0)
        data[0] = FuzzScanner::familyChoice(seed / 4);
    return size;
}
