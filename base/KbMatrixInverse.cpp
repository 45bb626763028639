/*
 * Inverts a square float matrix by handing dlib a dense copy and writing the result back element
 * by element.
 */
#include "base/KbMatrixInverse.h"

#include <dlib/matrix.h>

void kbInvertMatrix(KbIMatrix<float>& matrix) {
    const std::size_t n = matrix.rows();
    // An empty matrix returns here as well, so dlib::inv is given at least one element.
    if (n != matrix.cols() || n == 0)
        return;
    dlib::matrix<float> copy(static_cast<long>(n), static_cast<long>(n));
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < n; ++c)
            copy(static_cast<long>(r), static_cast<long>(c)) = matrix(r, c);
    const dlib::matrix<float> inverse = dlib::inv(copy);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < n; ++c)
            matrix(r, c) = inverse(static_cast<long>(r), static_cast<long>(c));
}
