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

namespace {

// Children of a 246x246 input kept its size, and images past 200x200 took three quarters
// of the time of inputs that enable one family. Inputs with every symbology keep the
// larger sides they were found with, so that the corpus's regression inputs still run as
// they did.
constexpr uint32_t kMaxSide = 200;
constexpr uint32_t kMaxSideWithEverySymbology = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    FuzzScanner& scanner = FuzzScanner::chosenBy(input);
    KvPlatformImage image{};
    image.format = KvPlatformPixelFormat(input.byte() % 6);
    const uint32_t maxSide = scanner.enablesEverySymbology() ? kMaxSideWithEverySymbology : kMaxSide;
    image.width = input.upTo(maxSide);
    image.height = input.upTo(maxSide);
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
