#pragma once

#include "base/KbIVector.h"

#include <array>
#include <cstddef>

// A fixed-size vector whose N elements live inside the object (histograms,
// small state vectors). Elements start at zero; copies keep their own storage.
template <typename T, std::size_t N>
class KbVectorN : public KbIVector<T> {
public:
    KbVectorN() : KbIVector<T>(nullptr, N) { this->data_ = elements_.data(); }
    KbVectorN(const KbVectorN& other) : KbVectorN() { elements_ = other.elements_; }

    KbVectorN& operator=(const KbVectorN& other) {
        elements_ = other.elements_;
        return *this;
    }

private:
    std::array<T, N> elements_{};
};
