#pragma once

#include <array>
#include <span>
#include <string_view>

// The digests of the pattern tables a device kernel gives, one per table family in the
// order of patternTableFamilies. Written by kvblurdigests from the tables this code
// generates; any change to rendering, kernels, rounding or compression must regenerate them.
struct BcBlurProfileDigests {
    std::string_view kernel;
    std::array<std::string_view, 6> tables;
};

std::span<const BcBlurProfileDigests> blurProfileDigests();
// Null for a kernel without digests.
const BcBlurProfileDigests* findBlurProfileDigests(std::string_view kernel);
