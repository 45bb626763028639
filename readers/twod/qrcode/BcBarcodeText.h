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

// The character sets of the text's segments become the barcode's data encodings; a text without
// segments leaves them as they are.
void bcTakeEncodings(BcIBarcode& barcode, const zxing::String& text);

// Drops the first byte of the barcode's data; its encoding ranges move with the bytes they cover.
void bcRemoveLeadingByte(BcIBarcode& barcode);
