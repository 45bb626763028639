/*
 * Stores packed 8-bit colour and reaches each component through its own plane. The other
 * constructors end in the one that takes a pointer, which settles ownership, allocates when given
 * null and builds the planes. Pixel reads and writes then go through the planes, so they need not
 * know the byte order.
 */
#include "base/KbImageRGB8U.h"

#include "base/KbPixelMath.h"

#include <cstring>
#include <utility>

namespace {

// Must agree with makePlanes: three channels here for a layout given four components there would
// leave the buffer too small.
int channelsOf(KbImageType layout) { return layout == KbImageType::RGB8U ? 3 : 4; }

}  // namespace

KbImageRGB8U::KbImageRGB8U(int width, int height, KbImageType layout)
    : KbImageRGB8U(nullptr, width, height, true, layout) {}

KbImageRGB8U::KbImageRGB8U(KbVector2<int> size, KbImageType layout)
    : KbImageRGB8U(size.x, size.y, layout) {}

KbImageRGB8U::KbImageRGB8U(unsigned char* data, int width, int height, bool takeOwnership,
                           KbImageType layout)
    : KbIImage(width, height, channelsOf(layout), 1) {
    type_ = layout;
    // A buffer allocated below belongs to the image even when the caller passed false, as the copy
    // constructor does.
    ownsPixels_ = takeOwnership || data == nullptr;
    if (data == nullptr)
        data = new unsigned char[static_cast<size_t>(byteSize_)];
    planes_ = makePlanes(data, width, height, ownsPixels_, layout);
    wrap(data);
}

KbImageRGB8U::KbImageRGB8U(const KbImageRGB8U& other)
    : KbImageRGB8U(other.ownsPixels_ ? nullptr : other.data_, other.width_, other.height_, false,
                   other.type_) {
    // The null passed above made this image allocate its own buffer; a wrapper already shares the
    // bytes.
    if (other.ownsPixels_)
        std::memcpy(data_, other.data_, static_cast<size_t>(byteSize_));
}

// The copy is complete before the old pixels are given up, so a failed allocation leaves this
// image unchanged.
KbImageRGB8U& KbImageRGB8U::operator=(const KbImageRGB8U& other) {
    if (this != &other)
        *this = KbImageRGB8U(other);
    return *this;
}

// The layout builder lays out the components; a layout that is none of the
// three colour orders is read as RGBA, like its four channels.
KbImagePlanes KbImageRGB8U::makePlanes(unsigned char* data, int width, int height, bool takeOwnership,
                                       KbImageType layout) {
    KbImageDescription description;
    description.layout = layout == KbImageType::RGB8U || layout == KbImageType::ARGB8U
                             ? layout
                             : KbImageType::RGBA8U;
    description.width = static_cast<uint64_t>(width);
    description.height = static_cast<uint64_t>(height);
    return KbImagePlanes(description, data, takeOwnership);
}

uint8_t KbImageRGB8U::getPixel(int x, int y) const {
    return kbGrayOfRgb(*planes_[0].sample(x, y), *planes_[1].sample(x, y), *planes_[2].sample(x, y));
}

void KbImageRGB8U::setPixel(int x, int y, uint8_t value) {
    for (size_t i = 0; i < 3; ++i)
        *planes_[i].sample(x, y) = value;
    if (hasAlpha())
        *planes_[3].sample(x, y) = 255;
}

// Planes 0 to 3 are red, green, blue and alpha in every layout.
void KbImageRGB8U::getRGB(int x, int y, int& r, int& g, int& b, int& a) const {
    r = *planes_[0].sample(x, y);
    g = *planes_[1].sample(x, y);
    b = *planes_[2].sample(x, y);
    a = hasAlpha() ? *planes_[3].sample(x, y) : 255;
}

// Values keep their low 8 bits and are not clamped: 256 is stored as 0, -1 as 255.
void KbImageRGB8U::setRGB(int x, int y, int r, int g, int b, int a) {
    *planes_[0].sample(x, y) = static_cast<uint8_t>(r);
    *planes_[1].sample(x, y) = static_cast<uint8_t>(g);
    *planes_[2].sample(x, y) = static_cast<uint8_t>(b);
    if (hasAlpha())
        *planes_[3].sample(x, y) = static_cast<uint8_t>(a);
}
