#pragma once

#include <cstddef>

// Shape and element addressing shared by the heap-backed and the fixed-size
// matrices. Element (r, c) lies at r * stride + c from data, so a view into a
// wider buffer (an image row with padding) skips the elements between rows.
// No access is bounds-checked: callers pass in-range indices.
template <typename T>
class KbIMatrix {
public:
    virtual ~KbIMatrix() = default;

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t rows() const { return rows_; }
    std::size_t cols() const { return cols_; }
    std::size_t stride() const { return stride_; }

    T& operator()(std::size_t r, std::size_t c) { return data_[r * stride_ + c]; }
    const T& operator()(std::size_t r, std::size_t c) const { return data_[r * stride_ + c]; }

    // The i-th element in row-major order of the matrix's own elements.
    T& operator[](std::size_t i) { return (*this)(i / cols_, i % cols_); }
    const T& operator[](std::size_t i) const { return (*this)(i / cols_, i % cols_); }

protected:
    KbIMatrix() = default;
    KbIMatrix(T* data, std::size_t rows, std::size_t cols, std::size_t stride)
        : data_(data), rows_(rows), cols_(cols), stride_(stride) {}
    KbIMatrix(const KbIMatrix&) = default;
    KbIMatrix& operator=(const KbIMatrix&) = default;

    T* data_ = nullptr;
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    std::size_t stride_ = 0;
};
