// Still images through kv_recognition_context_process_image: the enabled symbologies,
// format, sizes, row length and orientation chosen by the input, the pixels repeating the rest of it
// over exactly the bytes the rows reach.
#include "support/FuzzChoiceMutator.h"
#include "support/FuzzInput.h"
#include "support/FuzzScanner.h"

#include "korvane/kv_interface.h"
#include "platform/KvPlatformImage.h"

#include <algorithm>
#include <cmath>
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
// The sides follow the choice of symbologies and the pixel format.
constexpr size_t kSidesAt = 2;
constexpr size_t kSidesEnd = kSidesAt + 8;
// The mutator's children have at most the pixels of 64x64, in any shape, which still
// holds a long strip of fine bars or a small dot grid. With every symbology an image of
// 96x96 took about a second and one of 40x40 a tenth, with one family one of 128x128 over a
// tenth, and nearly all of a run went to the children of the few large inputs. The readers
// that search every pixel (the four-state codes', DotCode's) took two to three times the
// others' time at 96x96; the other families' children, bounded there too, ran at 135
// inputs per processor second from the seeds against 190 at 64x64, and reached as much
// code in the same processor time. The seeds keep their sizes and so the paths that only
// those reach.
constexpr uint64_t kMaxChildPixels = 64 * 64;

uint32_t maxSide(uint8_t choice) {
    return choice == FuzzScanner::kEveryChoice ? kMaxSideWithEverySymbology : kMaxSide;
}

void putBigEndian(uint8_t* at, uint32_t value) {
    for (int i = 3; i >= 0; --i, value >>= 8)
        at[i] = uint8_t(value);
}

}  // namespace

extern "C" size_t FuzzBoundChild(uint8_t* data, size_t size, size_t maxSize) {
    if (size <= kSidesAt || maxSize < kSidesEnd)
        return size;
    FuzzInput sides(data + kSidesAt, size - kSidesAt);
    const uint64_t width = sides.upTo(maxSide(data[0]));
    const uint64_t height = sides.upTo(maxSide(data[0]));
    if (width * height <= kMaxChildPixels)
        return size;
    // Past the input's end the sides read as zero bytes, as the rest of it still does.
    if (size < kSidesEnd) {
        std::fill(data + size, data + kSidesEnd, 0);
        size = kSidesEnd;
    }
    const double scale = std::sqrt(double(kMaxChildPixels) / double(width * height));
    putBigEndian(data + kSidesAt, uint32_t(double(width) * scale));
    putBigEndian(data + kSidesAt + 4, uint32_t(double(height) * scale));
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    FuzzScanner& scanner = FuzzScanner::chosenBy(input);
    KvPlatformImage image{};
    image.format = KvPlatformPixelFormat(input.byte() % 6);
    const uint32_t side = maxSide(size > 0 ? data[0] : 0);
    image.width = input.upTo(side);
    image.height = input.upTo(side);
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
