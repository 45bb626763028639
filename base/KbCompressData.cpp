#include "base/KbCompressData.h"

#include <zlib.h>

#include <limits>

bool KbCompressData::hasValidParameters() const {
    return hasOutput() && outputSize() <= inputSize();
}

bool KbCompressData::run() {
    if (!hasValidInput() || inputSize() > std::numeric_limits<uInt>::max())
        return false;
    std::vector<uint8_t> buffer(compressBound(static_cast<uLong>(inputSize())));
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(input());  // zlib does not write through it
    stream.avail_in = static_cast<uInt>(inputSize());
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    // The bound-sized buffer lets one call finish; anything else is a failure.
    if (result != Z_STREAM_END)
        return false;
    setOutput(buffer.data(), buffer.size() - stream.avail_out);
    return true;
}
