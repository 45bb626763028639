/*
 * Presents a set of YUV planes as one image. Both constructors build the planes first and then
 * call bindPlanes, which picks the luma and chroma planes that the pixel readers use and points
 * the image's data at the luma.
 */
#include "base/KbImageYuvGeneric.h"

#include "base/KbColorRGBA.h"

#include <utility>

KbImageYuvGeneric::KbImageYuvGeneric(const KbImageDescription& description, unsigned char* data,
                                     bool takeOwnership)
    : KbIImage(static_cast<int>(description.width), static_cast<int>(description.height), 1, 1),
      planes_(description, data, takeOwnership), description_(description), block_(data) {
    type_ = description.layout;
    // Replaces the base class's size with that of the whole block, chroma included, because
    // saveRaw writes this many bytes from block_.
    byteSize_ = static_cast<int64_t>(description.memorySize);
    bindPlanes();
}

KbImageYuvGeneric::KbImageYuvGeneric(int width, int height, std::vector<KbImagePlane> planes,
                                     KbImagePlanes::OwnedBuffers ownedBuffers)
    : KbIImage(width, height, 1, 1),
      planes_(KbColorModel::Yuv, std::move(planes), std::move(ownedBuffers)) {
    type_ = KbImageType::PlaneList;
    byteSize_ = 0;
    bindPlanes();
}

// Planes are found by component, not by position, so that planes given in
// any order still read Y as gray.
void KbImageYuvGeneric::bindPlanes() {
    // luma_ stays null here, so pixels of an empty image must not be read.
    if (planes_.empty()) {
        width_ = height_ = stride_ = 0;
        return;
    }
    // These pointers lead into planes_, so they hold only while its planes stay in place.
    luma_ = planes_.find(KbImageComponent::Y);
    if (luma_ == nullptr)
        luma_ = &planes_[0];
    cb_ = planes_.find(KbImageComponent::Cb);
    cr_ = planes_.find(KbImageComponent::Cr);
    wrap(luma_->data);
    if (isGray())
        stride_ = luma_->rowBytes;
}

bool KbImageYuvGeneric::isGray() const {
    // In packed Y0 U Y1 V, for example, luma samples lie two bytes apart, so the plane cannot be
    // read as plain gray rows.
    return luma_ != nullptr && luma_->pixelStride == 1 && luma_->xShift == 0 && luma_->yShift == 0;
}

void KbImageYuvGeneric::getRGB(int x, int y, int& r, int& g, int& b, int& a) const {
    const unsigned char luma = *luma_->sample(x, y);
    // One chroma plane alone is not enough to convert, so it is ignored.
    if (cb_ == nullptr || cr_ == nullptr) {
        r = g = b = luma;
        a = 255;
        return;
    }
    const KbColorRGBA color = KbColorRGBA::fromYCbCr(luma, *cb_->sample(x, y), *cr_->sample(x, y));
    r = color.red();
    g = color.green();
    b = color.blue();
    a = color.alpha();
}

bool KbImageYuvGeneric::saveRaw(const std::string& path) const {
    return writeBytes(path, block_, byteSize_);
}
