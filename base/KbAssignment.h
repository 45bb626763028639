#pragma once

#include "base/KbIMatrix.h"
#include "base/KbVector.h"

#include <cstdint>

// Minimum-cost assignment of the rows of a cost matrix to distinct columns.
// Element r of the result is the column given to row r; the chosen costs sum
// to the least possible total (any one of several equal totals may come back).
// Needs no more rows than columns; with more rows the result is empty.
KbVector<uint32_t> kbSolveAssignment(const KbIMatrix<int>& cost);
