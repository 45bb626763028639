#pragma once

#include "base/KbIVector.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <utility>

// A growable vector that owns its buffer or borrows a caller's. Growth doubles
// the capacity, so a vector refilled every frame reallocates only when a frame
// needs more than any frame before. Copies always own their buffer.
template <typename T>
class KbVector : public KbIVector<T> {
public:
    KbVector() = default;

    // Elements are left uninitialised.
    explicit KbVector(std::size_t size)
        : KbIVector<T>(nullptr, size), storage_(allocate(size)), capacity_(size) {
        this->data_ = storage_.get();
    }

    // A view of `size` elements in a caller's buffer of `capacity` elements
    // (at least `size`). The buffer is copied into an owned one on the first resize.
    KbVector(T* data, std::size_t size, std::size_t capacity = 0)
        : KbIVector<T>(data, size), capacity_(std::max(size, capacity)), ownsData_(false) {}

    KbVector(const KbVector& other) : KbIVector<T>(nullptr, other.size_), capacity_(other.capacity_) {
        if (capacity_ == 0)
            return;
        storage_ = allocate(capacity_);
        std::copy_n(other.data_, other.size_, storage_.get());
        this->data_ = storage_.get();
    }

    KbVector(KbVector&& other) noexcept
        : KbIVector<T>(other), storage_(std::move(other.storage_)), capacity_(other.capacity_),
          ownsData_(other.ownsData_) {
        other.reset();
    }

    KbVector& operator=(const KbVector& other) {
        if (this != &other)
            *this = KbVector(other);
        return *this;
    }

    KbVector& operator=(KbVector&& other) noexcept {
        if (this == &other)
            return *this;
        KbIVector<T>::operator=(other);
        storage_ = std::move(other.storage_);
        capacity_ = other.capacity_;
        ownsData_ = other.ownsData_;
        other.reset();
        return *this;
    }

    std::size_t capacity() const { return capacity_; }
    bool ownsData() const { return ownsData_; }

    // New elements are left uninitialised; shrinking keeps the buffer.
    void resize(std::size_t size) {
        if (ownsData_ && size <= capacity_) {
            this->size_ = size;
            return;
        }
        std::size_t capacity = std::max<std::size_t>(capacity_, 1);
        while (capacity < size)
            capacity = capacity > std::numeric_limits<std::size_t>::max() / 2 ? size : capacity * 2;
        std::unique_ptr<T[]> storage = allocate(capacity);
        if (ownsData_)
            std::move(this->data_, this->data_ + this->size_, storage.get());
        else
            std::copy_n(this->data_, this->size_, storage.get());
        storage_ = std::move(storage);
        this->data_ = storage_.get();
        this->size_ = size;
        capacity_ = capacity;
        ownsData_ = true;
    }

private:
    static std::unique_ptr<T[]> allocate(std::size_t count) {
        return std::make_unique_for_overwrite<T[]>(count);
    }

    void reset() {
        this->data_ = nullptr;
        this->size_ = 0;
        storage_.reset();
        capacity_ = 0;
        ownsData_ = true;
    }

    std::unique_ptr<T[]> storage_;
    std::size_t capacity_ = 0;
    bool ownsData_ = true;
};
