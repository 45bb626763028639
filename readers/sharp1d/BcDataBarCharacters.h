#pragma once

#include <vector>

// Width and value routines of the DataBar characters (GS1 DataBar standard).

// n choose r; 0 outside 0 <= r <= n.
int combinations(int n, int r);

// The value of a character's element widths (in modules) among all width
// patterns of their module and element count whose elements are at most maxWidth
// wide; noNarrow excludes patterns without a one-module element. 0 for fewer than
// two elements.
int dataBarValueOfWidths(const std::vector<int>& widths, int maxWidth, bool noNarrow);

// The element widths of a value, the inverse of dataBarValueOfWidths. A value
// beyond the number of patterns gives the widest widths the modules allow.
std::vector<int> dataBarWidthsOfValue(int value, int modules, int elements, int maxWidth, bool noNarrow);

// Rebuilds 2 x pairCount element widths of `modules` modules from the
// edge-to-edge distances, shifted so that the narrowest odd-position element is
// one module wide. `widths` holds room for 2 x pairCount entries; nothing is
// written when there are fewer than 2 x pairCount - 2 distances.
void widthsFromEdgeDistancesOddNarrowest(const std::vector<int>& distances, int* widths, int modules, int pairCount);
// The same with the narrowest even-position element made one module wide.
void widthsFromEdgeDistancesEvenNarrowest(const std::vector<int>& distances, int* widths, int modules, int pairCount);

// Repairs rounded odd and even module counts of a character so that they add
// up to `modules` with the parities DataBar requires; false when no single-step
// repair fits. The count changed is the one whose element was measured (in modules,
// one per count) furthest beyond it the way it changes: at 1.5 pixels per module many
// elements round by a third of a module, and the first widest or narrowest is seldom
// the one rounded wrongly. No element is narrowed below one module.
bool adjustOddEvenCounts(bool outsideChar, int modules, std::vector<int>& oddCounts, std::vector<int>& evenCounts,
                         const std::vector<float>& oddMeasured, const std::vector<float>& evenMeasured);
