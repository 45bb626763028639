#pragma once

#include <cstdint>
#include <vector>

// A module's colour read from the grey at its centre; unknown where no grey was read.
enum class BcModuleShade : uint8_t { unknown, light, dark };

// Reads each module of a grid (greys row by row, negative where unknown) against a threshold
// from the module centres around it: at a pixel and a half a module, as on the far side of a
// symbol seen obliquely, a light module between dark ones blurs below any one binarization
// threshold yet stays lighter than its neighbours. Where the nine around one span less than
// leastLocalContrast of the grid's grey range they are all of one colour, and the grid's middle
// grey decides. Empty when the known greys have no range.
std::vector<BcModuleShade> bcShadeModules(const std::vector<float>& grey, int columns, int rows,
                                          float leastLocalContrast);
