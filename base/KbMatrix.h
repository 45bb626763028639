#pragma once

#include "base/KbIMatrix.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// A matrix that either owns its buffer or views a caller's buffer (an image's
// pixels, for example). Copies of an owning matrix are deep; copies of a view
// are further views of the same buffer, which must outlive all of them.
template <typename T>
class KbMatrix : public KbIMatrix<T> {
public:
    KbMatrix() = default;

    // Elements are left uninitialised; callers that need zeros fill the buffer.
    KbMatrix(std::size_t rows, std::size_t cols)
        : KbIMatrix<T>(nullptr, rows, cols, cols), storage_(allocate(elementCount(rows, cols))) {
        this->data_ = storage_.get();
    }

    KbMatrix(T* data, std::size_t rows, std::size_t cols, std::size_t stride)
        : KbIMatrix<T>(data, rows, cols, stride), ownsData_(false) {}

    KbMatrix(const KbMatrix& other) : KbIMatrix<T>(other), ownsData_(other.ownsData_) {
        if (!ownsData_)
            return;
        const std::size_t count = elementCount(other.rows_, other.stride_);
        storage_ = allocate(count);
        if (count > 0)
            std::copy_n(other.data_, count, storage_.get());
        this->data_ = storage_.get();
    }

    KbMatrix(KbMatrix&& other) noexcept
        : KbIMatrix<T>(other), storage_(std::move(other.storage_)), ownsData_(other.ownsData_) {
        other.reset();
    }

    KbMatrix& operator=(const KbMatrix& other) {
        if (this != &other)
            *this = KbMatrix(other);
        return *this;
    }

    KbMatrix& operator=(KbMatrix&& other) noexcept {
        if (this == &other)
            return *this;
        KbIMatrix<T>::operator=(other);
        storage_ = std::move(other.storage_);
        ownsData_ = other.ownsData_;
        other.reset();
        return *this;
    }

    bool ownsData() const { return ownsData_; }

private:
    // A product that does not fit in size_t must fail like any allocation
    // that is too large, never wrap to a smaller buffer.
    static std::size_t elementCount(std::size_t rows, std::size_t cols) {
        std::size_t count = 0;
        if (__builtin_mul_overflow(rows, cols, &count))
            throw std::bad_array_new_length();
        return count;
    }

    static std::unique_ptr<T[]> allocate(std::size_t count) {
        return std::make_unique_for_overwrite<T[]>(count);
    }

    void reset() {
        this->data_ = nullptr;
        this->rows_ = this->cols_ = this->stride_ = 0;
        storage_.reset();
        ownsData_ = true;
    }

    std::unique_ptr<T[]> storage_;
    bool ownsData_ = true;
};

// Matrix product a (m x k) times b (k x n) into a new owning m x n matrix.
// The inner count is b's row count; callers guarantee matching shapes.
template <typename T>
KbMatrix<T> operator*(const KbIMatrix<T>& a, const KbIMatrix<T>& b) {
    KbMatrix<T> product(a.rows(), b.cols());
    std::fill_n(product.data(), a.rows() * b.cols(), T{});
    for (std::size_t j = 0; j < a.rows(); ++j)
        for (std::size_t i = 0; i < b.cols(); ++i)
            for (std::size_t t = 0; t < b.rows(); ++t)
                product(j, i) += a(j, t) * b(t, i);
    return product;
}
