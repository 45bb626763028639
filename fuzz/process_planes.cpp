// Frames through kv_recognition_context_process_planes: one to four planes with
// channels, sizes, strides and subsampling chosen by the input, each with exactly
// the bytes its own geometry reaches.
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

int shiftOf(uint32_t subsampling) { return subsampling == 1 ? 0 : subsampling == 2 ? 1 : 2; }

// The bytes from a plane's first sample to its last, as the interface addresses them.
size_t bytesReached(const KvImagePlane& plane) {
    if (plane.width == 0 || plane.height == 0)
        return 1;
    const uint64_t rowBytes = plane.row_bytes != 0
                                  ? plane.row_bytes
                                  : (uint64_t{plane.width} * plane.pixel_stride) >> shiftOf(plane.x_subsampling);
    const uint64_t lastRow = (plane.height - 1) >> shiftOf(plane.y_subsampling);
    const uint64_t lastColumn = (plane.width - 1) >> shiftOf(plane.x_subsampling);
    return size_t(lastRow * rowBytes + lastColumn * plane.pixel_stride + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint32_t count = 1 + input.byte() % 4;
    KvImagePlane planes[4] = {};
    std::vector<uint8_t> buffers[4];
    for (uint32_t i = 0; i < count; ++i) {
        KvImagePlane& plane = planes[i];
        plane.channel = KvImageChannel(1u << (input.byte() % 7));
        plane.width = input.upTo(200);
        plane.height = input.upTo(200);
        plane.pixel_stride = input.upTo(8);
        plane.row_bytes = input.upTo(1024);
        plane.x_subsampling = input.upTo(4);
        plane.y_subsampling = input.upTo(4);
    }
    const std::vector<uint8_t> pixels = input.bytes(input.remaining());
    for (uint32_t i = 0; i < count; ++i) {
        // Each plane repeats the input's pixels over exactly its own bytes.
        buffers[i].resize(bytesReached(planes[i]));
        FuzzInput::fillRepeating(buffers[i], pixels);
        planes[i].data = buffers[i].data();
    }
    KvOpaqueRecognitionContext* context = FuzzScanner::all().context();
    kv_recognition_context_start_new_frame_sequence(context);
    kv_recognition_context_process_planes(context, planes, count);
    kv_recognition_context_end_frame_sequence(context);
    return 0;
}
