#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <streambuf>

// Lets code written for an input stream read a buffer in memory. The bytes are not copied and
// must outlive every copy of the wrapper; copies share one stream.
class KbBinaryContentWrapper {
public:
    // Read-only view whose get area is exactly the bytes; seeking is not supported.
    class StreamBuffer : public std::streambuf {
    public:
        StreamBuffer(const void* bytes, size_t count);
    };

    KbBinaryContentWrapper(const void* bytes, size_t count);

    std::istream& stream() const { return *stream_; }

private:
    std::shared_ptr<StreamBuffer> buffer_;
    std::shared_ptr<std::istream> stream_;
};
