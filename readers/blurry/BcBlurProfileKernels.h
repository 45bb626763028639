#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The blur kernels of the device profiles, five samples per module, by name: a shape
// family and its tap count (G: bells of the generic Android cameras, L: of low-end Android
// cameras, B: bells cut off high of older iOS cameras, F: flat-topped iPhone shapes), or
// M<samples>to<taps> for a measured profile of that many samples of which that many are
// positive.
std::span<const std::string_view> blurProfileKernelNames();
// Empty for a name not among them.
std::vector<int32_t> blurProfileKernel(std::string_view name);

// The kernel of a measured profile: its positive samples scaled to weights summing to 2^19
// (within rounding). Samples that are zero, negative or not a number are dropped.
std::vector<int32_t> normalizeBlurKernel(const float* samples, size_t count);
