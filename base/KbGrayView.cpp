/*
 * Offers a view only where isGray holds, pixels are single-channel and data exists.
 */
#include "base/KbGrayView.h"

std::optional<KbImageGray8U> kbGrayView(KbIImage& image) {
    if (!image.isGray() || image.channels() != 1 || image.data() == nullptr)
        return std::nullopt;
    return KbImageGray8U(image.data(), image.width(), image.height(), image.stride());
}
