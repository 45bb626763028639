#include "base/KbDecompressData.h"

#include <zlib.h>

#include <limits>
#include <memory>

bool KbDecompressData::hasValidParameters() const {
    return hasOutput() && outputSize() >= inputSize();
}

bool KbDecompressData::run() {
    if (!hasValidInput() || inputSize() > std::numeric_limits<uInt>::max())
        return false;
    // Left unset: inflate writes only what it gives, and clearing the whole capacity took
    // nearly all the time of a small table's reading.
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(capacity());
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(input());  // zlib does not write through it
    stream.avail_in = static_cast<uInt>(inputSize());
    stream.next_out = buffer.get();
    stream.avail_out = static_cast<uInt>(capacity());
    if (inflateInit(&stream) != Z_OK)
        return false;
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // Anything short of the stream's end lost data: the input was cut short or
    // damaged, or it inflates beyond the capacity.
    if (result != Z_STREAM_END)
        return false;
    setOutput(buffer.get(), capacity() - stream.avail_out);
    return true;
}
