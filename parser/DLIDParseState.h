#pragma once

#include "parser/DLIDElementTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// One entry of an AAMVA file's subfile directory. Positions count from the "@" of
// the file; they are signed because the issuers' corrections can push them below 0.
struct DLIDSubfileDesignator {
    std::string subfileType;  // "DL", "ID" or a jurisdiction's own type
    std::int64_t subfileOffset = 0;
    std::int64_t subfileLength = 0;
};

// What one parse of an AAMVA file has learnt so far.
struct DLIDParseState {
    char dataElementSeparator = '\n';
    char recordSeparator = '\x1e';
    char segmentTerminator = '\r';
    std::string iin;  // issuer identification number, six digits
    int aamvaVersion = 0;
    int jurisdictionVersion = 0;
    std::uint64_t numberOfEntries = 0;
    std::int64_t headerLength = 0;  // where the subfile directory begins
    DLIDElementTable elementTable;
    std::vector<DLIDSubfileDesignator> subfileDesignators;
};

}  // namespace korvane
