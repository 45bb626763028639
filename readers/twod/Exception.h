#pragma once

#include <exception>

namespace zxing {

// The one exception tree of the 2D reading core. Only the Data Matrix, Aztec and
// MaxiCode decoders throw; the reader linkers catch. The message is a private copy,
// so the thrower may free its text at once.
class Exception : public std::exception {
public:
    Exception() noexcept = default;
    explicit Exception(const char* message) noexcept;
    Exception(const Exception& other) noexcept;
    Exception& operator=(const Exception& other) noexcept;
    ~Exception() override;

    // The empty string when there is no message.
    const char* what() const noexcept override;

private:
    char* message_ = nullptr;
};

class ReaderException : public Exception {
public:
    using Exception::Exception;
};

class NotFoundException : public ReaderException {
public:
    using ReaderException::ReaderException;
};

class FormatException : public ReaderException {
public:
    using ReaderException::ReaderException;
};

class ChecksumException : public ReaderException {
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
