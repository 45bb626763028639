#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BcPatternTable;
struct BcBlurKernel;

// One symbology bit per table family, EAN/UPC first: the EAN-13 bit stands for the one
// table of EAN-13, EAN-8, UPC-A and UPC-E.
inline constexpr std::array<uint32_t, 6> patternTableFamilies = {0x1, 0x10, 0x20, 0x40, 0x80, 0x800};

// The family of a symbology bit (its entry in patternTableFamilies), -1 for a bit without
// pattern tables.
int32_t patternTableFamily(uint32_t bit);

// Pixels per module the family's tables are rendered at, which the level's kernel is
// resampled to.
int32_t patternTableModuleWidth(uint32_t bit);

// A device kernel resampled to the module width of the bit's tables.
BcBlurKernel patternTableKernel(uint32_t bit, const std::vector<int32_t>& kernel);

// Renders the family's table blurred with a device kernel; the table carries the kernel
// scaled to its module width. Null for a bit without pattern tables.
std::shared_ptr<BcPatternTable> generatePatternTable(uint32_t bit, const std::vector<int32_t>& kernel);

// The digest of the table that generatePatternTable gives: what the device profiles store.
std::string generatedTableDigest(uint32_t bit, const std::vector<int32_t>& kernel);
