#pragma once

#include "readers/twod/Counted.h"

#include <type_traits>
#include <vector>

namespace zxing {

template <typename T>
class ArrayRef;

template <typename T>
struct IsArrayRef : std::false_type {};
template <typename T>
struct IsArrayRef<ArrayRef<T>> : std::true_type {};

// A counted vector. Elements of a new array are zero; an array of array references
// starts with every element on one shared empty array, so none of them is null.
template <typename T>
class Array : public Counted {
public:
    Array() = default;
    explicit Array(int size) : values_(size_t(size > 0 ? size : 0), initialElement()) {}
    Array(const T* values, int size) : values_(values, values + (size > 0 ? size : 0)) {}
    explicit Array(std::vector<T> values) : values_(std::move(values)) {}

    T& operator[](int i) { return values_[size_t(i)]; }
    const T& operator[](int i) const { return values_[size_t(i)]; }
    int size() const { return int(values_.size()); }
    std::vector<T>& values() { return values_; }
    const std::vector<T>& values() const { return values_; }

private:
    static T initialElement() {
        if constexpr (IsArrayRef<T>::value)
            return T(new typename T::ArrayType());
        else
            return T();
    }

    std::vector<T> values_;
};

// Reference to a counted array; the reference made from a size makes the array.
template <typename T>
class ArrayRef : public Ref<Array<T>> {
public:
    using ArrayType = Array<T>;

    ArrayRef() = default;
    explicit ArrayRef(int size) : Ref<Array<T>>(new Array<T>(size)) {}
    ArrayRef(const T* values, int size) : Ref<Array<T>>(new Array<T>(values, size)) {}
    ArrayRef(Array<T>* array) : Ref<Array<T>>(array) {}

    T& operator[](int i) const { return (*this->get())[i]; }
    // The size of a null reference is 0.
    int size() const { return this->empty() ? 0 : this->get()->size(); }
};

} // namespace zxing
