#pragma once

#include "base/KbMatrixMN.h"
#include "base/KbQuadrilateral.h"
#include "base/KbVector2.h"
#include "base/KbVectorN.h"

// Closed-form singular value decomposition M = U diag(S) V^T of a 2 x 2
// matrix. S[1] comes out negative when det(M) < 0; the scatter matrices of
// point sets that callers decompose never have that.
void kbSvd2x2(const KbMatrixMN<float, 2, 2>& m, KbMatrixMN<float, 2, 2>& u, KbVectorN<float, 2>& s,
              KbMatrixMN<float, 2, 2>& v);

// The box [minimum, maximum], given in the coordinates of the axes (the
// columns of `axes`), as an image-space quadrilateral whose first edge runs
// along the longer side. Always true.
bool kbParallelogramFromAxes(KbVector2<float> minimum, KbVector2<float> maximum, const KbMatrixMN<float, 2, 2>& axes,
                             KbQuadrilateral<float>& quadrilateral);
