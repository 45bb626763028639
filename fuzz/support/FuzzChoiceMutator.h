#pragma once

#include "support/FuzzScanner.h"

#include <cstddef>
#include <cstdint>

// For targets whose first byte is FuzzScanner::chosenBy's choice. libFuzzer changes that
// byte only as often as any other, so the children of the corpus's inputs, which enable
// every symbology, kept nearly all of them enabled and ran at their cost; a quarter of
// the children here enable one family instead.
// A child that kept every symbology still cost ten to twenty times a child with one family
// (half a second to several under the sanitizers), and such inputs grow to half the
// corpus, since every reader adds features: a third of all runs enabled every symbology
// and took nine tenths of the time. Their children keep that choice once in four.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Defined by a target whose inputs' cost grows with a size they give: bounds that size in
// the children alone, so that the seeds, which may exceed it, still run as they are.
// Returns the child's new size, at most maxSize.
extern "C" __attribute__((weak)) size_t FuzzBoundChild(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (size == 0)
        return size;
    const bool replaced = data[0] == FuzzScanner::kEveryChoice ? seed % 4 != 0 : seed % 4 == 0;
    if (replaced)
        data[0] = FuzzScanner::familyChoice(seed / 4);
    return FuzzBoundChild != nullptr ? FuzzBoundChild(data, size, maxSize) : size;
}
