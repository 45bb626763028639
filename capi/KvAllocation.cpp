/*
 * Copies a text into malloc memory with one extra byte, so three characters take four.
 */
#include "capi/KvAllocation.h"

#include <cstdlib>
#include <cstring>

char* kvMallocCopy(std::string_view text) {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}
