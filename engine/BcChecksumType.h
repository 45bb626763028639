#pragma once

#include <cstdint>

// Checksum kinds a symbology's settings can select. A symbology without a selected
// kind verifies nothing; `none` stands for that only where a kind must be named.
enum class BcChecksumType : int32_t {
    none = 0,
    mod10 = 1,
    mod11 = 2,
    mod43 = 3,
    mod47 = 4,
    mod103 = 5,
    mod1010 = 6,
    mod1110 = 7,
    mod16 = 8,
};
