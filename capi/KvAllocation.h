#pragma once

#include <string_view>

// A NUL-terminated copy allocated with malloc, which the caller frees with kv_free;
// null when the memory cannot be had.
char* kvMallocCopy(std::string_view text);
