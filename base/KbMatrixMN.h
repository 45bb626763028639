#pragma once

#include "base/KbIMatrix.h"

#include <array>
#include <cstddef>

// A fixed-size M x N matrix whose elements live inside the object, for the
// small matrices of filters, decompositions and tracking. Elements start at
// zero; copies carry the elements and keep pointing at their own storage.
template <typename T, std::size_t M, std::size_t N>
class KbMatrixMN : public KbIMatrix<T> {
public:
    KbMatrixMN() : KbIMatrix<T>(nullptr, M, N, N) { this->data_ = elements_.data(); }
    KbMatrixMN(const KbMatrixMN& other) : KbMatrixMN() { elements_ = other.elements_; }

    KbMatrixMN& operator=(const KbMatrixMN& other) {
        elements_ = other.elements_;
        return *this;
    }

private:
    std::array<T, M * N> elements_{};
};
