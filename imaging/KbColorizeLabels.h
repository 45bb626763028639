#pragma once

#include "base/KbIMatrix.h"
#include "base/KbImageRGB8U.h"

#include <memory>

// A picture of a label matrix to look at: an RGB image of the matrix's
// size, black where the label is -1 and a colour per label elsewhere.
std::shared_ptr<KbImageRGB8U> kbColorizeLabels(const KbIMatrix<int>& labels);
