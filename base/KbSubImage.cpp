/*
 * Builds a view whose size comes from the region and whose format and stride come from the parent,
 * pointing into the parent's buffer when it has one.
 */
#include "base/KbSubImage.h"

#include "base/KbImageGray8U.h"

#include <utility>

// The parent must not be null. The base class is initialised first, so it reads the parent before
// the move empties the pointer.
KbSubImage::KbSubImage(std::shared_ptr<KbIImage> parent, KbRectangle<int> region)
    : KbIImage(region.width, region.height, parent->channels(), parent->bytesPerChannel()),
      parent_(std::move(parent)), region_(region) {
    stride_ = parent_->stride();
    type_ = parent_->type();
    byteSize_ = parent_->byteSize();
    if (parent_->data() == nullptr)
        return;
    // Stride counts pixels here: with 3 one-byte channels, stride 100 and origin (2, 3) the offset
    // is 3 * (100 * 3 + 2) = 906 bytes.
    const int64_t offset = int64_t{channels_} * bytesPerChannel_ *
                           (int64_t{stride_} * region_.y + region_.x);
    wrap(parent_->data() + offset);
}

bool KbSubImage::saveRaw(const std::string& path) const {
    if (isGray() || !kbIsMultiPlaneType(type_))
        return writeRows(path);
    KbImageGray8U gray(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            gray.setPixel(x, y, getPixel(x, y));
    return gray.saveRaw(path);
}
