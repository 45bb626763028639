/*
 * Fetches rows of 8-bit intensities for KbGrayPixels.
 */
#include "base/KbGrayPixels.h"

#include <cstring>

KbGrayPixels::KbGrayPixels(const KbIImage& image)
    : image_(image), bytes_(image.isGray() ? image.data() : nullptr), stride_(image.stride()),
      channels_(image.channels()) {}

void KbGrayPixels::copyRow(int y, unsigned char* out) const {
    const int width = image_.width();
    // With several channels the intensities lie channels_ bytes apart, so only single-channel rows
    // can be copied as one block; bytes_ is null when reads must go through getPixel.
    if (bytes_ != nullptr && channels_ == 1) {
        std::memcpy(out, bytes_ + y * static_cast<int64_t>(stride_), static_cast<size_t>(width));
        return;
    }
    for (int x = 0; x < width; ++x)
        out[x] = (*this)(x, y);
}

bool kbIsPlainGray(const KbIImage& image) {
    return image.isGray() && image.channels() == 1 && image.bytesPerChannel() == 1 &&
           image.data() != nullptr;
}
