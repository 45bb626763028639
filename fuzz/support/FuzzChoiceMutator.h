#pragma once

#include "support/FuzzScanner.h"

#include <cstddef>
#include <cstdint>

// For targets whose first byte is FuzzScanner::chosenBy's choice. libFuzzer changes that
// byte only as often as any other, so the children of the corpus's inputs that enable
// every symbology kept them all enabled and ran at their cost, ten times a family's.
// Here nearly every such child enables one family instead, and a child of a one-family
// input keeps the family its parent found new paths with. The corpus's inputs themselves
// are run as they are, so those found with every symbology on still run with all.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (size > 0 && FuzzScanner::choosesEverySymbology(data[0]) && seed % 16 != 0)
        data[0] = FuzzScanner::familyChoice(seed / 16);
    return size;
}
