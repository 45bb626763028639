/*
 * Carries image descriptions, loaded images and a sharpness test across the C interface.
 * Description fields go in and out as 32-bit values and are stored without being checked against
 * each other. A load joins the image and the description built by describe in one KvImageInternal,
 * and both the description getter and the data getter read from that pair. The sharpness test
 * needs no loaded image: it wraps the caller's own description and bytes as a frame and scales a
 * relative area to pixels before the estimator runs.
 */
#include "korvane/kv_image.h"

#include "base/KbImageFile.h"
#include "base/KbImageYuvGeneric.h"
#include "base/KbPixelMath.h"
#include "base/KbRectangle.h"
#include "base/KbRequireArgument.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "capi/KvImageInternal.h"
#include "capi/KvWrapFrame.h"
#include "imaging/KbSharpnessEstimator.h"

#include <cstdio>
#include <memory>

namespace {

// Fields cross the interface as their low 32 bits.
uint32_t low32(uint64_t value) { return static_cast<uint32_t>(value); }

// The public description of a loaded image. Only two-plane frames place their
// planes by the description; every other kind reads its planes from the layout.
KbCountedRef<KbImageDescription> describe(const KbIImage& image) {
    KbCountedRef<KbImageDescription> description(new KbImageDescription());
    description->width = static_cast<uint64_t>(image.width());
    description->height = static_cast<uint64_t>(image.height());
    description->memorySize = static_cast<uint64_t>(image.byteSize());
    // The round trip through the public enum stores the same value that
    // kv_image_description_set_layout would store for that public layout, so loaded and hand-built
    // descriptions agree.
    description->layout = convertPublicToInternalImageLayout(convertInternalToPublicImageLayout(image.type()));
    const bool twoPlanes =
        image.type() == KbImageType::YCbCr420BiPlanar || image.type() == KbImageType::YCrCb420BiPlanar;
    // When the image is of another class or kind, the four plane fields keep the values the
    // KbImageDescription constructor gave them.
    if (const auto* frame = dynamic_cast<const KbImageYuvGeneric*>(&image); frame != nullptr && twoPlanes) {
        const KbImageDescription& own = frame->description();
        description->firstPlaneOffset = own.firstPlaneOffset;
        description->firstPlaneRowBytes = own.firstPlaneRowBytes;
        description->secondPlaneOffset = own.secondPlaneOffset;
        description->secondPlaneRowBytes = own.secondPlaneRowBytes;
    }
    return description;
}

// Rounded half away from zero; products in single precision. The area is the caller's
// and may hold any float: values beyond the int range saturate, NaN gives 0.
int toPixels(float relative, uint64_t size) { return kbRoundToInt(relative * static_cast<float>(size)); }

// Scales x and width by the image width, y and height by its height, each rounded on its own and
// not clamped to the image. For a 640 by 480 description, an area of 0.25, 0.5, 0.5, 0.25 becomes
// 160, 240, 320, 120.
KbRectangle<int> toPixels(KvRectangleF area, const KbImageDescription& description) {
    return {toPixels(area.x, description.width), toPixels(area.y, description.height),
            toPixels(area.width, description.width), toPixels(area.height, description.height)};
}

// Answers true only for a frame that could be wrapped, gave a valid result and was found sharp.
// False therefore covers refused frames and failed measurements as well as blurry ones.
bool isSharp(const KbImageDescription& description, const uint8_t* data, int32_t gradientThreshold,
             int32_t laplacianThreshold, KvRectangleF area) {
    // ARGB frames are not among the layouts the test takes; otherwise it takes the
    // frames that processing takes.
    const KvWrappedFrame frame = description.layout == KbImageType::ARGB8U
                                     ? KvWrappedFrame{nullptr, KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA}
                                     : kvWrapFrame(description, data);
    // Only a layout refusal is reported on stderr; a frame refused for another reason returns
    // false below without a message.
    if (frame.refusal == KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA)
        std::fputs("Unsupported image layout.\n", stderr);
    if (!frame.image)
        return false;
    // The area is scaled with the same description the frame was wrapped from, so its pixels refer
    // to that frame's dimensions.
    const KbSharpnessEstimator::Result result =
        KbSharpnessEstimator(gradientThreshold, laplacianThreshold).isSharp(frame.image, toPixels(area, description));
    // The sharp flag counts only together with valid, so a measurement that did not succeed reads
    // as not sharp.
    return result.valid && result.sharp;
}

} // namespace

extern "C" {

// The new description has the constructor's field values; the caller fills it through the setters
// below before passing it to kv_is_sharp.
KvOpaqueImageDescription* kv_image_description_new(void) {
    return kvNoThrow<KvOpaqueImageDescription*>(nullptr, [] {
        return kvHandOut<KvOpaqueImageDescription>(KbCountedRef<KbImageDescription>(new KbImageDescription()));
    });
}

void kv_image_description_retain(KvOpaqueImageDescription* description) {
    kvRetain(description, __func__, "description");
}

void kv_image_description_release(KvOpaqueImageDescription* description) { kvRelease(description); }

// Stores the value without looking at the other fields, so the setters can be called in any order;
// the combination matters only once kvWrapFrame receives it.
void kv_image_description_set_width(KvOpaqueImageDescription* description, uint32_t width) {
    KvHeld(description, __func__, "description")->width = width;
}

uint32_t kv_image_description_get_width(const KvOpaqueImageDescription* description) {
    return low32(KvHeld(description, __func__, "description")->width);
}

void kv_image_description_set_height(KvOpaqueImageDescription* description, uint32_t height) {
    KvHeld(description, __func__, "description")->height = height;
}

uint32_t kv_image_description_get_height(const KvOpaqueImageDescription* description) {
    return low32(KvHeld(description, __func__, "description")->height);
}

void kv_image_description_set_memory_size(KvOpaqueImageDescription* description, uint32_t memory_size) {
    KvHeld(description, __func__, "description")->memorySize = memory_size;
}

uint32_t kv_image_description_get_memory_size(const KvOpaqueImageDescription* description) {
    // describe stores the byte size as 64 bits, so an image of 2^32 + 4 bytes would read back as 4
    // here.
    return low32(KvHeld(description, __func__, "description")->memorySize);
}

void kv_image_description_set_first_plane_offset(KvOpaqueImageDescription* description, uint32_t offset) {
    // On the description of a loaded image this also moves the pointer that kv_image_get_data
    // returns, because that call subtracts this field.
    KvHeld(description, __func__, "description")->firstPlaneOffset = offset;
}

uint32_t kv_image_description_get_first_plane_offset(const KvOpaqueImageDescription* description) {
    return low32(KvHeld(description, __func__, "description")->firstPlaneOffset);
}

void kv_image_description_set_first_plane_row_bytes(KvOpaqueImageDescription* description, uint32_t row_bytes) {
    KvHeld(description, __func__, "description")->firstPlaneRowBytes = row_bytes;
}

uint32_t kv_image_description_get_first_plane_row_bytes(const KvOpaqueImageDescription* description) {
    return low32(KvHeld(description, __func__, "description")->firstPlaneRowBytes);
}

void kv_image_description_set_second_plane_offset(KvOpaqueImageDescription* description, uint32_t offset) {
    KvHeld(description, __func__, "description")->secondPlaneOffset = offset;
}

uint32_t kv_image_description_get_second_plane_offset(const KvOpaqueImageDescription* description) {
    return low32(KvHeld(description, __func__, "description")->secondPlaneOffset);
}

void kv_image_description_set_second_plane_row_bytes(KvOpaqueImageDescription* description,
                                                     uint32_t row_bytes) {
    KvHeld(description, __func__, "description")->secondPlaneRowBytes = row_bytes;
}

uint32_t kv_image_description_get_second_plane_row_bytes(const KvOpaqueImageDescription* description) {
    return low32(KvHeld(description, __func__, "description")->secondPlaneRowBytes);
}

void kv_image_description_set_layout(KvOpaqueImageDescription* description, KvImageLayout layout) {
    // The field holds the internal layout type, which isSharp compares directly; the public enum
    // exists only at this setter and its getter.
    KvHeld(description, __func__, "description")->layout = convertPublicToInternalImageLayout(layout);
}

KvImageLayout kv_image_description_get_layout(const KvOpaqueImageDescription* description) {
    return convertInternalToPublicImageLayout(KvHeld(description, __func__, "description")->layout);
}

// Returns 0 when no image could be loaded and 2 once *out holds the new handle. On a 0 from the
// loader *out is not written, so the caller must test the result before using it.
int32_t kv_image_load(const char* file_name, KvOpaqueImage** out) {
    kbRequireArgument(file_name, __func__, "file_name");
    kbRequireArgument(out, __func__, "out");
    return kvNoThrow(0, [&] {
        std::shared_ptr<KbIImage> image = kbLoadImageFromDescriptionFile(file_name);
        if (!image)
            return 0;
        // Has to come before the image pointer is moved into KvImageInternal, since the moved-from
        // pointer is empty and could not be dereferenced.
        KbCountedRef<KbImageDescription> description = describe(*image);
        *out = kvHandOut<KvOpaqueImage>(
            KbCountedRef<KvImageInternal>(new KvImageInternal(std::move(image), std::move(description))));
        return 2;
    });
}

void kv_image_retain(KvOpaqueImage* image) { kvRetain(image, __func__, "image"); }

void kv_image_release(KvOpaqueImage* image) { kvRelease(image); }

KvOpaqueImageDescription* kv_image_get_description(const KvOpaqueImage* image) {
    // kvHandle only casts, so the caller gets no reference of its own: it must retain the
    // description to keep it beyond the image. Writes through this handle change the image's own
    // description.
    return kvHandle<KvOpaqueImageDescription>(&KvHeld(image, __func__, "image")->description());
}

const uint8_t* kv_image_get_data(const KvOpaqueImage* image) {
    const KvHeld held(image, __func__, "image");
    // Steps back from the image's data by the first plane's offset, so that adding the offset from
    // the description leads to that data again. With an offset of 64, the result lies 64 bytes
    // before image().data().
    return held->image().data() - held->description().firstPlaneOffset;
}

bool kv_is_sharp(const KvOpaqueImageDescription* descr, const uint8_t* data, int32_t gradient_threshold,
                 int32_t laplacian_threshold, KvRectangleF area) {
    // Both arguments are checked outside kvNoThrow, so a missing one is not answered with its
    // false fallback. The lambda uses held by reference and finishes before held goes out of
    // scope.
    const KvHeld held(descr, __func__, "descr");
    kbRequireArgument(data, __func__, "data");
    return kvNoThrow(false, [&] { return isSharp(*held, data, gradient_threshold, laplacian_threshold, area); });
}

} // extern "C"
