#pragma once

#include "base/KbIMatrix.h"

// Replaces a square matrix's elements by its inverse, writing through the
// matrix's stride into its own buffer (a view updates what it views). A
// singular matrix is not detected; a non-square one is left unchanged.
void kbInvertMatrix(KbIMatrix<float>& matrix);
