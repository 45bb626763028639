#pragma once

#include "engine/BcIBarcode.h"

#include <cstdint>
#include <string>
#include <vector>

// A Code 39 code. Its optional modulo-43 check character is verified by the decoder
// when the settings ask for it; here the values only have to be Code 39 characters.
class BcBarcodeCode39 : public BcIBarcode {
public:
    BcBarcodeCode39(std::string data, std::vector<int32_t> symbolValues);

    // True when every value is one of the 44 characters, start/stop included (0 to 43).
    bool isChecksumValid() const override;
};
