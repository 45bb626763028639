#include "base/KbBinaryContentWrapper.h"

KbBinaryContentWrapper::StreamBuffer::StreamBuffer(const void* bytes, size_t count) {
    // The get area is never written through; std::streambuf only takes mutable pointers.
    char* begin = const_cast<char*>(static_cast<const char*>(bytes));
    setg(begin, begin, begin + count);
}

KbBinaryContentWrapper::KbBinaryContentWrapper(const void* bytes, size_t count)
    : buffer_(std::make_shared<StreamBuffer>(bytes, count)),
      stream_(std::make_shared<std::istream>(buffer_.get())) {}
