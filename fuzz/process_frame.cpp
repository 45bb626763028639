// Frames through kv_recognition_context_process_frame with the enabled symbologies and
// every field of the description chosen by the input; the pixels are the rest of the input, exactly
// as many bytes as the description says the caller holds.
#include "support/FuzzChoiceMutator.h"
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr KvImageLayout kLayouts[] = {0x0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    FuzzScanner& scanner = FuzzScanner::chosenBy(input);
    KvOpaqueImageDescription* description = kv_image_description_new();
    kv_image_description_set_layout(description, kLayouts[input.byte() % std::size(kLayouts)]);
    // Small sides keep a run fast; offsets and row bytes may be anything.
    kv_image_description_set_width(description, input.upTo(300));
    kv_image_description_set_height(description, input.upTo(300));
    kv_image_description_set_first_plane_offset(description, input.u32());
    kv_image_description_set_first_plane_row_bytes(description, input.u32());
    kv_image_description_set_second_plane_offset(description, input.u32());
    kv_image_description_set_second_plane_row_bytes(description, input.u32());
    const uint32_t claimed = input.u32();
    const std::vector<uint8_t> pixels = input.bytes(input.remaining());
    // The memory size never exceeds what is really there; a zero-sized frame
    // still hands over a valid pointer.
    kv_image_description_set_memory_size(description, claimed % (uint32_t(pixels.size()) + 1));
    const uint8_t none = 0;
    scanner.process(description, pixels.empty() ? &none : pixels.data());
    kv_image_description_release(description);
    return 0;
}
