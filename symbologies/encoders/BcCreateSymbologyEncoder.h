#pragma once

#include "engine/BcSymbology.h"

#include <cstdint>
#include <memory>

class BcISymbologyEncoder;

// Quiet zones of the encoders that createSymbologyEncoder makes, in modules.
inline constexpr uint64_t kEncoderQuietZone = 10;

// The encoder of EAN-13, UPC-A (given in its 13-digit EAN-13 form), EAN-8,
// UPC-E, Code 128, Code 39, Code 93 or ITF, with quiet zones of
// kEncoderQuietZone modules and a module width of 1. For Code 128, option 0, 1 or
// 2 selects code set A, B or C and any other option keeps C; the other
// symbologies ignore it. Null for any other symbology.
std::unique_ptr<BcISymbologyEncoder> createSymbologyEncoder(BcSymbology symbology, int32_t option);
