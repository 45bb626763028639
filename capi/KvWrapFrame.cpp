#include "capi/KvWrapFrame.h"

#include "base/KbImagePlanes.h"
#include "base/KbWrapImage.h"
#include "capi/KvConversions.h"

#include <utility>

namespace {

// The description of the bytes the wrapper reads: colour frames are wrapped with
// tightly packed rows, whatever row bytes the description gives.
KbImageDescription asWrapped(const KbImageDescription& description) {
    KbImageDescription wrapped = description;
    const bool colour = description.layout == KbImageType::RGB8U || description.layout == KbImageType::RGBA8U ||
                        description.layout == KbImageType::ARGB8U;
    if (colour)
        wrapped.firstPlaneRowBytes = 0;
    return wrapped;
}

}  // namespace

KvWrappedFrame kvWrapFrame(const KbImageDescription& description, const uint8_t* data) {
    if (convertInternalToPublicImageLayout(description.layout) == KV_IMAGE_LAYOUT_UNKNOWN)
        return {nullptr, KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA};
    if (!kbFitsInMemory(asWrapped(description)))
        return {nullptr, KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES};
    // Wrapped images only read the caller's bytes.
    std::shared_ptr<KbIImage> image = kbWrapImage(description, const_cast<uint8_t*>(data));
    if (!image)
        return {nullptr, KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA};
    return {std::move(image), KV_CONTEXT_STATUS_SUCCESS};
}
