#pragma once

#include "engine/BcIBarcode.h"

#include <cstdint>
#include <string>
#include <vector>

// An MSI Plessey code verified by the check digits the settings selected.
class BcBarcodeMSIPlessey : public BcIBarcode {
public:
    // checksumKind is a BcChecksumType value: mod10, mod11, mod1010 or mod1110; any
    // other kind verifies nothing.
    BcBarcodeMSIPlessey(std::string data, std::vector<int32_t> symbolValues, int32_t checksumKind);

    int32_t checksumKind() const { return checksumKind_; }

private:
    int32_t checksumKind_;
};
