#include "readers/twod/Exception.h"

#include <cstring>
#include <utility>

namespace zxing {

namespace {
// Allocation failure inside a noexcept constructor ends the process, as it should:
// an exception that cannot carry its message must not silently lose it.
char* copyOf(const char* text) noexcept {
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}
} // namespace

Exception::Exception(const char* message) noexcept : message_(copyOf(message)) {}

Exception::Exception(const Exception& other) noexcept : std::exception(other), message_(copyOf(other.message_)) {}

Exception& Exception::operator=(const Exception& other) noexcept {
    if (this != &other) {
        char* copy = copyOf(other.message_);
        delete[] message_;
        message_ = copy;
    }
    return *this;
}

Exception::~Exception() {
    delete[] message_;
}

const char* Exception::what() const noexcept {
    return message_ ? message_ : "";
}

} // namespace zxing
