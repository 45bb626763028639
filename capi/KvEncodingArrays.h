#pragma once

#include "korvane/kv_barcode.h"

#include "base/KbTextEncoding.h"

#include <cstdint>
#include <optional>
#include <vector>

// Encoding arrays are made inside the interface and handed out by value.

// An array of size ranges, all empty; {null, 0} when the memory cannot be had.
KvEncodingArray kv_encoding_array_new(uint32_t size);

// Stores one range; an index not below the array's size is ignored.
void kv_encoding_array_assign(KvEncodingArray* array, uint32_t index, const char* encoding, int32_t start,
                              int32_t end);

// The ranges for the engine's converter; none when a range has no name or a
// negative bound, which no conversion can take.
std::optional<std::vector<KbEncodingRange>> kvEncodingRanges(KvEncodingArray array);
