// Still images through kv_recognition_context_process_image: the enabled symbologies,
// format, sizes, row length and orientation chosen by the input, the pixels repeating the rest of it
// over exactly the bytes the rows reach.
#include "support/FuzzChoiceMutator.h"
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"
#include "platform/KvPlatformImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    FuzzScanner& scanner = FuzzScanner::chosenBy(input);
    KvPlatformImage image{};
    image.format = KvPlatformPixelFormat(input.byte() % 6);
    image.width = input.upTo(300);
    image.height = input.upTo(300);
    image.bytes_per_row = input.byte() < 128 ? 0 : input.upTo(1300);
    image.orientation = KvPlatformImageOrientation(input.byte() % 9);
    const std::vector<uint8_t> rest = input.bytes(input.remaining());
    const uint64_t pixelBytes = std::max<uint32_t>(image.format, 1);
    const uint64_t rowBytes = image.bytes_per_row != 0 ? image.bytes_per_row : image.width * pixelBytes;
    const uint64_t reached = image.height == 0 ? 0 : (image.height - 1) * rowBytes + image.width * pixelBytes;
    std::vector<uint8_t> pixels(std::max<uint64_t>(reached, 1));
    FuzzInput::fillRepeating(pixels, rest);
    image.pixels = pixels.data();
    kv_recognition_context_process_image(scanner.context(), &image);
    return 0;
}
