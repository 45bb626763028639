#pragma once

#include "base/Waveform.h"

#include <array>
#include <cstdint>
#include <span>

// The standard 1D blur kernels: fixed point with 19 fractional bits, so that
// weights summing to 2^19 keep a flat row flat. Each row holds its kernel in its
// first kStandardBlurKernelLengths1D[row] slots; the rest are 0. The sums are
// close to 2^19 but not all equal to it; pattern tables and rendered images are
// made with them as they stand.
inline constexpr std::array<std::array<int32_t, 11>, 6> kStandardBlurKernels1D = {{
    {67319, 389651, 67319},
    {32978, 151991, 154350, 151991, 32978},
    {996, 82471, 119118, 119118, 119118, 82471, 996},
    {3827, 68367, 75969, 75969, 75969, 75969, 75969, 68367, 3827},
    {32086, 65746, 65746, 65746, 65746, 65746, 65746, 65746, 32086},
    {20133, 50646, 54683, 54683, 54683, 54683, 54683, 54683, 54683, 50646, 20133},
}};
inline constexpr std::array<int32_t, 6> kStandardBlurKernelLengths1D = {3, 5, 7, 9, 9, 11};

// The kernel of blur level 0 to 5; empty for any other level.
std::span<const int32_t> standardBlurKernel1D(int32_t level);

// Convolves the row in place with a kernel of odd length whose weights sum to
// about 2^19, centred on each sample; samples beyond the ends repeat the end
// samples. Results are rounded (halves away from zero) and stored as their low
// 8 bits. Of an even-length kernel the last weight is unused; an empty kernel
// leaves the row as it is.
void filterWaveformWithKernel(Waveform<unsigned char>& waveform, std::span<const int32_t> kernel);
