/*
 * Feeds frames to the recognition context in three forms: a described buffer, separate YUV planes,
 * or a platform image drawn to gray. The entry points check their arguments first, then run the
 * work inside kvNoThrow so that an exception becomes a status. Buffers and planes need a frame
 * sequence already started, shown by a nonzero frame counter, and their results carry that
 * counter's value. The platform image path opens and closes a sequence itself and goes through the
 * buffer entry point.
 */
#include "korvane/kv_recognition_context.h"

#include "korvane/kv_image.h"

#include "base/KbImagePlanes.h"
#include "base/KbImageYuvGeneric.h"
#include "base/KbRequireArgument.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "capi/KvEngineTestEntries.h"
#include "capi/KvWrapFrame.h"
#include "engine/BcRecognitionContext.h"
#include "platform/KvDrawGrayBitmap.h"

#include <array>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

// Indexed by status, so the order must follow the public status numbers 0 to 5.
constexpr std::array<const char*, 6> kStatusMessages = {
    "The context status is unknown.",
    "Frame processing succeeded without any errors.",
    "The context encountered an internal error. Please report a bug.",
    "The function kv_recognition_context_process_frame() was called without a prior call to "
    "kv_recognition_context_start_new_frame_sequence().",
    "The provided image data is not supported by the recognition context.",
    "The provided image data has missing or incompatible properties.",
};

constexpr const char* kUnsupportedLayout = "Unsupported image layout.";

// The set of channels that the planes must supply together, compared for equality: a missing
// channel and an extra red or alpha one are both refused.
constexpr uint32_t kYuvChannels = KV_IMAGE_CHANNEL_Y | KV_IMAGE_CHANNEL_U | KV_IMAGE_CHANNEL_V;

KvProcessFrameResult result(KvContextStatusFlag status, uint32_t frameId) { return {status, frameId}; }

KvProcessFrameResult unsupported(const char* message, uint32_t frameId) {
    std::fprintf(stderr, "%s\n", message);
    return result(KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA, frameId);
}

// Runs the frame through the context; it bears the number the counter held.
KvProcessFrameResult process(BcRecognitionContext& context, const std::shared_ptr<KbIImage>& image) {
    // Read in a statement of its own because the order in which function arguments are evaluated
    // is unspecified; inside the call below it might be read after processFrame.
    const uint32_t frameId = context.frameSequenceCounter();
    return result(convertInternalToPublicContextStatus(context.processFrame(image)), frameId);
}

KvProcessFrameResult processFrame(BcRecognitionContext& context, const KbImageDescription& description,
                                  const uint8_t* data) {
    const uint32_t frameId = context.frameSequenceCounter();
    // Tested before the layout, so without a sequence the caller gets this status even for a
    // buffer that would be refused anyway.
    if (frameId == 0)
        return result(KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE, 0);
    const KvWrappedFrame frame = kvWrapFrame(description, data);
    // Only an unsupported layout is also reported on stderr; other refusals pass through as they
    // are. The wrapped image is used only on success.
    if (frame.refusal == KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA)
        return unsupported(kUnsupportedLayout, frameId);
    if (frame.refusal != KV_CONTEXT_STATUS_SUCCESS)
        return result(frame.refusal, frameId);
    return process(context, frame.image);
}

// 1, 2 and anything else: every sample, every second, every fourth.
int shiftOf(uint32_t subsampling) { return subsampling == 1 ? 0 : subsampling == 2 ? 1 : 2; }

// Computed in 64 bits: a width times a stride beyond 32 bits must fail fitsInt, not wrap.
uint64_t rowBytesOf(const KvImagePlane& plane) {
    // A row size given by the caller takes precedence over the computed one.
    if (plane.row_bytes != 0)
        return plane.row_bytes;
    // Width counts full-resolution samples. With width 640, pixel stride 2 and subsampling 2, a
    // row takes (640 * 2) >> 1 = 640 bytes.
    return (uint64_t{plane.width} * plane.pixel_stride) >> shiftOf(plane.x_subsampling);
}

bool fitsInt(uint64_t value) { return value <= INT_MAX; }

// Planes the engine can address: with data, and every size an int.
bool isAddressable(const KvImagePlane& plane) {
    return plane.data != nullptr && fitsInt(plane.width) && fitsInt(plane.height) && fitsInt(plane.pixel_stride) &&
           fitsInt(rowBytesOf(plane));
}

// Call only for planes that passed isAddressable: that check is what keeps the casts to int from
// losing bits. The const_cast is there only to fit the record's pointer type.
KbImagePlane toInternal(const KvImagePlane& plane) {
    return KbImagePlane(convertPublicToInternalChannel(plane.channel), static_cast<int>(plane.width),
                        static_cast<int>(plane.height), static_cast<int>(rowBytesOf(plane)),
                        static_cast<int>(plane.pixel_stride), shiftOf(plane.x_subsampling),
                        shiftOf(plane.y_subsampling), const_cast<uint8_t*>(plane.data));
}

// Validates all planes before it builds any record. Expects at least one plane, since the first
// sets the frame's size; the entry point ensures that.
KvProcessFrameResult processPlanes(BcRecognitionContext& context, const KvImagePlane* planes, uint32_t count) {
    const uint32_t frameId = context.frameSequenceCounter();
    if (frameId == 0)
        return result(KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE, 0);
    uint32_t channels = 0;
    bool addressable = true;
    for (uint32_t i = 0; i < count; ++i) {
        convertPublicToInternalChannel(planes[i].channel);  // aborts on a bit outside the table
        // Order and repetition do not show in the mask: a fourth plane is accepted only if it
        // repeats one of Y, U and V.
        channels |= planes[i].channel;
        // The frame takes the first plane's size and samples every plane across it.
        addressable = addressable && isAddressable(planes[i]) && planes[i].width >= planes[0].width &&
                      planes[i].height >= planes[0].height;
    }
    // Checked ahead of addressability, so planes with the wrong channels report an unsupported
    // format even when their data is null.
    if (channels != kYuvChannels)
        return unsupported("Unsupported image format", frameId);
    if (!addressable)
        return result(KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES, frameId);
    std::vector<KbImagePlane> records;
    for (uint32_t i = 0; i < count; ++i)
        records.push_back(toInternal(planes[i]));
    // Wrapped planes only read the caller's bytes.
    return process(context, std::make_shared<KbImageYuvGeneric>(records[0].width, records[0].height,
                                                                std::move(records), KbImagePlanes::OwnedBuffers{}));
}

// A description of a gray bitmap of width bytes per row.
KbCountedRef<KbImageDescription> describeGray(uint32_t width, uint32_t height) {
    KbCountedRef<KbImageDescription> description(new KbImageDescription());
    description->layout = KbImageType::Gray8U;
    description->width = width;
    description->height = height;
    // Widened before multiplying: 65536 by 65536 is 4294967296, which would wrap to 0 in 32 bits.
    description->memorySize = uint64_t{width} * height;
    return description;
}

// A still image in a frame sequence of its own: a second frame when the first succeeded.
KvContextStatusFlag processImage(KvOpaqueRecognitionContext* context, const KvPlatformImage* image) {
    // A null image and one that could not be drawn both end up as an empty bitmap, so one test
    // covers both.
    const std::vector<uint8_t> bitmap = image != nullptr ? kvDrawGrayBitmap(*image) : std::vector<uint8_t>();
    if (bitmap.empty())
        return KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA;
    const KbCountedRef<KbImageDescription> description = describeGray(image->width, image->height);
    // The handle refers to the object that description owns, and the frames read bitmap directly,
    // so both must live until the last call below.
    const auto* handle = kvHandle<KvOpaqueImageDescription>(description.get());
    kv_recognition_context_start_new_frame_sequence(context);
    KvContextStatusFlag status = kv_recognition_context_process_frame(context, handle, bitmap.data()).status;
    if (status == KV_CONTEXT_STATUS_SUCCESS)
        status = kv_recognition_context_process_frame(context, handle, bitmap.data()).status;
    // Reached whether the frames succeeded or failed, so the sequence opened above is closed
    // again. The status returned is that of the last frame run.
    kv_recognition_context_end_frame_sequence(context);
    return status;
}

} // namespace

extern "C" {

KvProcessFrameResult kv_recognition_context_process_frame(KvOpaqueRecognitionContext* context,
                                                          const KvOpaqueImageDescription* image_description,
                                                          const uint8_t* image_data) {
    const KvHeld held(context, __func__, "context");
    const KvHeld description(image_description, __func__, "image_description");
    kbRequireArgument(image_data, __func__, "image_data");
    // The fallback result is built before the lambda runs, so a frame that throws still reports
    // the number it had on entry.
    return kvNoThrow(result(KV_CONTEXT_STATUS_INTERNAL_ERROR, held->frameSequenceCounter()),
                     [&] { return processFrame(*held, *description, image_data); });
}

KvProcessFrameResult kv_recognition_context_process_planes(KvOpaqueRecognitionContext* context,
                                                           const KvImagePlane* planes, uint32_t num_planes) {
    const KvHeld held(context, __func__, "context");
    kbRequireArgument(planes, __func__, "planes");
    // The lower bound matters to processPlanes, which reads the first plane and the first record
    // unconditionally.
    if (num_planes < 1 || num_planes > 4)
        kbFailArgument(__func__, "num_planes not in range [1, 5)");
    return kvNoThrow(result(KV_CONTEXT_STATUS_INTERNAL_ERROR, held->frameSequenceCounter()),
                     [&] { return processPlanes(*held, planes, num_planes); });
}

KvContextStatusFlag kv_recognition_context_process_image(KvOpaqueRecognitionContext* context,
                                                         const KvPlatformImage* image) {
    // An image too large to draw or to describe is one that cannot be drawn.
    return kvNoThrow(KvContextStatusFlag{KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA},
                     [&] { return processImage(context, image); });
}

const char* kv_context_status_flag_get_message(KvContextStatusFlag status) {
    // The conversion maps a status outside 0 to 5 to 0, so the index stays within the array and
    // such a value gets the unknown message.
    return kStatusMessages[convertInternalToPublicContextStatus(static_cast<int32_t>(status))];
}

} // extern "C"

KvProcessFrameResult kv_recognition_context_process_frame_with_locations(
    KvOpaqueRecognitionContext* context, const KvOpaqueImageDescription* image_description,
    const uint8_t* image_data, std::vector<std::shared_ptr<BcBarcodeLocation>> locations) {
    const KvHeld held(context, __func__, "context");
    // The locations have to be set before the frame runs, since the call below reads them from the
    // context and does not take them as an argument.
    kvNoThrow([&] { held->setUserDefinedLocations(std::move(locations)); });
    return kv_recognition_context_process_frame(context, image_description, image_data);
}
