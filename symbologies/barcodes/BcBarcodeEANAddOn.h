#pragma once

#include "engine/BcIBarcode.h"

#include <cstdint>
#include <string>
#include <vector>

// A two- or five-digit EAN/UPC add-on, told apart by its number of symbol values: two
// values make the two-digit add-on, any other count the five-digit one.
class BcBarcodeEANAddOn : public BcIBarcode {
public:
    BcBarcodeEANAddOn(std::string data, const std::vector<int32_t>& symbolValues);
};
