#include "base/KbDecompressData.h"

#include <zlib.h>

#include <limits>

bool KbDecompressData::hasValidParameters() const {
    return hasOutput() && outputSize() >= inputSize();
}

bool KbDecompressData::run() {
    if (!hasValidInput() || inputSize() > std::numeric_limits<uInt>::max())
        return false;
    std::vector<uint8_t> buffer(capacity());
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(input());  // zlib does not write through it
    stream.avail_in = static_cast<uInt>(inputSize());
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    if (inflateInit(&stream) != Z_OK)
        return false;
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // Short of the stream's end only a full buffer is acceptable: the data goes on beyond
    // the capacity. With room left the input was cut short or damaged.
    const bool capacityReached = stream.avail_out == 0 && (result == Z_OK || result == Z_BUF_ERROR);
    if (result != Z_STREAM_END && !capacityReached)
        return false;
    setOutput(buffer.data(), buffer.size() - stream.avail_out);
    return true;
}
