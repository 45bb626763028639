// Barcode-like rows through the 1D readers: the input gives the widths of
// alternating bars and spaces, drawn between quiet zones into a gray frame of a
// few identical rows that the scanner, with the symbologies the input enables, reads.
#include "support/FuzzChoiceMutator.h"
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kQuietZone = 24;
constexpr uint32_t kRows = 12;
// Wide enough for a long code at three pixels per module; every pixel more is more
// work for the blurry reader's matching and no new kind of input.
constexpr uint32_t kMaxWidth = 800;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    FuzzScanner& scanner = FuzzScanner::chosenBy(input, FuzzScanner::Frames::fullHeightBars);
    const int scale = 1 + input.byte() % 3;
    const uint8_t dark = input.byte() % 128;
    const uint8_t light = 128 + input.byte() % 128;
    std::vector<uint8_t> row(kQuietZone, light);
    row.reserve(kMaxWidth);
    bool bar = true;
    while (input.remaining() > 0 && row.size() + 8 * scale + kQuietZone <= kMaxWidth) {
        const uint32_t width = (1 + input.byte() % 8) * scale;
        row.insert(row.end(), width, bar ? dark : light);
        bar = !bar;
    }
    row.insert(row.end(), kQuietZone, light);
    const uint32_t width = uint32_t(row.size());
    std::vector<uint8_t> frame;
    frame.reserve(size_t(width) * kRows);
    for (uint32_t y = 0; y < kRows; ++y)
        frame.insert(frame.end(), row.begin(), row.end());

    KvOpaqueImageDescription* description = kv_image_description_new();
    kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
    kv_image_description_set_width(description, width);
    kv_image_description_set_height(description, kRows);
    kv_image_description_set_memory_size(description, width * kRows);
    scanner.process(description, frame.data());
    kv_image_description_release(description);
    return 0;
}
