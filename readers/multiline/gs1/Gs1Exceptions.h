/*
 * Defines a small exception family on top of std::exception that copies its message, so what()
 * does not depend on the caller's string. IllegalArgumentException derives from Exception
 * directly, so a handler for ReaderException does not catch it.
 */
#pragma once

// Interim: the 2D core's exception tree replaces these when it lands.
#include <exception>
#include <string>

namespace zxing {

class Exception : public std::exception {
public:
    Exception() = default;
    explicit Exception(const char* message) : message_(message) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class ReaderException : public Exception {
public:
    using Exception::Exception;
};

class NotFoundException : public ReaderException {
public:
    using ReaderException::ReaderException;
};

class IllegalStateException : public ReaderException {
public:
    using ReaderException::ReaderException;
};

class IllegalArgumentException : public Exception {
public:
    using Exception::Exception;
};

} // namespace zxing
