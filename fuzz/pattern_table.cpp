// Cached pattern-table files as read back from disk: any bytes must be refused or read
// into a table whose entries tile its rows, without reading past the file.
#include "readers/blurry/BcPatternTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BcPatternTable table;
    std::string digest;
    if (table.deserialize(data, size, &digest)) {
        // What was read must write out again.
        std::vector<uint8_t> bytes;
        table.serialize(bytes);
    }
    return 0;
}
