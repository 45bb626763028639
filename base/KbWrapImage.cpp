/*
 * Chooses the image class for a frame by its layout and hands it the caller's pixel pointer. Gray
 * frames use the first plane's offset and row length, packed colour frames start at the pointer
 * itself, and YUV frames pass the whole description on.
 */
#include "base/KbWrapImage.h"

#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "base/KbImageYuvGeneric.h"

std::shared_ptr<KbIImage> kbWrapImage(const KbImageDescription& description, unsigned char* data) {
    // The dimensions are narrowed without a check, so they must fit in an int.
    const int width = static_cast<int>(description.width);
    const int height = static_cast<int>(description.height);
    switch (description.layout) {
    case KbImageType::Gray8U: {
        // Zero row bytes stand for packed rows: a width of 640 then gives rows 640 bytes apart.
        const uint64_t rowBytes = description.firstPlaneRowBytes != 0 ? description.firstPlaneRowBytes
                                                                       : description.width;
        return std::make_shared<KbImageGray8U>(data + description.firstPlaneOffset, width, height,
                                               static_cast<int>(rowBytes));
    }
    case KbImageType::RGB8U:
    case KbImageType::RGBA8U:
    case KbImageType::ARGB8U:
        return std::make_shared<KbImageRGB8U>(data, width, height, false, description.layout);
    case KbImageType::YCbCr420BiPlanar:
    case KbImageType::YCrCb420BiPlanar:
    case KbImageType::Yuv420Planar:
    case KbImageType::Yuyv422:
    case KbImageType::Uyvy422:
        return std::make_shared<KbImageYuvGeneric>(description, data, false);
    default:
        return nullptr;
    }
}
