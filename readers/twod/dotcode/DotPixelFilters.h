#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbRectangle.h"

// Thin out the dot pixels (clear bits) of noisy ground before they are labelled: there
// the specks outnumber a symbol's dots many times over.

// Turns to background the dot pixels that have no dot pixel above, below or beside them:
// none of them is part of a dot of two pixels or more, and the other dots keep every
// pixel, as a lone pixel touches none of theirs.
void kbDropLoneDotPixels(KbBitMatrix& dots);

// Turns to background every dot pixel outside the window.
void kbKeepDotPixelsWithin(KbBitMatrix& dots, const KbRectangle<int>& window);
