/*
 * Gives a run of elements indexing and begin/end, so that range-based for works on it. The class
 * neither allocates nor frees the elements; that is left to the derived classes.
 */
#pragma once

#include <cstddef>

// Element pointer and count shared by the heap-backed and the fixed-size
// vectors. Access is not bounds-checked.
template <typename T>
class KbIVector {
public:
    virtual ~KbIVector() = default;

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

protected:
    KbIVector() = default;
    KbIVector(T* data, std::size_t size) : data_(data), size_(size) {}
    // Copies the pointer and not the elements, so a derived class with its own storage must point
    // data_ at it afterwards.
    KbIVector(const KbIVector&) = default;
    KbIVector& operator=(const KbIVector&) = default;

    T* data_ = nullptr;
    std::size_t size_ = 0;
};
