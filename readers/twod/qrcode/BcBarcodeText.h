#pragma once

#include "engine/BcSymbology.h"
#include "readers/twod/Counted.h"
#include "readers/twod/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcIBarcode;

// A barcode of the symbology holding the decoded text, with the character set of each
// of its segments as the data's encoding ranges.
std::shared_ptr<BcIBarcode> bcBarcodeWithText(BcSymbology symbology, const zxing::Ref<zxing::String>& text,
                                              std::vector<int32_t> symbolValues = {});
