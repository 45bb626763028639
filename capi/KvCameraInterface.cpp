/*
 * Makes a camera available through a handle: creation, queries of its modes, stream control, and
 * the passing of frames to and from the caller. Both ways of creating one go through the same
 * initialization, and a handle is given out only if that succeeds. Queries copy the camera's lists
 * into arrays the caller supplies, with each record converted to its public form. Null handles and
 * null output arrays abort, while exceptions in the guarded calls become null, 0 or false.
 */
#include "korvane/kv_camera.h"

#include "base/KbDummyCamera.h"
#include "base/KbIImage.h"
#include "base/KbImageDescription.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The buffer count a camera gets when the caller names none.
constexpr uint32_t kDefaultBufferCount = 4;

KvOpaqueCamera* initialized(std::unique_ptr<KbICamera> camera) {
    // The unique_ptr still owns the camera at this point, so a refusal or an exception destroys
    // it. Only after success does release() pass it on to the counted reference.
    if (!camera->initialize())
        return nullptr;
    return kvHandOut<KvOpaqueCamera>(KbCountedRef<KbICamera>(camera.release()));
}

KbCameraResolution toInternal(KvResolution resolution) { return {resolution.width, resolution.height}; }

// Copies as many values as fit and returns that number, not the number available: five values with
// a capacity of 3 write three entries and return 3. A result equal to the capacity can therefore
// mean that there were more.
template <typename Public, typename Internal, typename Convert>
uint32_t copyOut(const std::vector<Internal>& values, Public* array, uint32_t capacity, Convert convert) {
    const auto count = static_cast<uint32_t>(std::min<size_t>(values.size(), capacity));
    std::transform(values.begin(), values.begin() + count, array, convert);
    return count;
}

bool copyOut(const std::optional<KbCameraStepwise>& stepwise, KvStepwise& record) {
    // The caller's record keeps its old contents when the camera has no stepwise range, so only a
    // true result makes it worth reading.
    if (!stepwise)
        return false;
    std::copy(stepwise->minimum.begin(), stepwise->minimum.end(), record.minimum);
    std::copy(stepwise->maximum.begin(), stepwise->maximum.end(), record.maximum);
    std::copy(stepwise->step.begin(), stepwise->step.end(), record.step);
    return true;
}

void describe(const KbIImage& frame, KbImageDescription& description) {
    // The frame's type reaches the description by way of the public layout, so both conversions
    // have to know a layout for it to arrive unchanged.
    description.layout = convertPublicToInternalImageLayout(convertInternalToPublicImageLayout(frame.type()));
    description.width = static_cast<uint64_t>(frame.width());
    description.height = static_cast<uint64_t>(frame.height());
    description.memorySize = static_cast<uint64_t>(frame.byteSize());
    // The stride counts pixels, so it is scaled to bytes: a stride of 640 with 3 channels of 1
    // byte gives 1920. Casting the first factor makes the whole product 64-bit.
    description.firstPlaneRowBytes =
        static_cast<uint64_t>(frame.stride()) * frame.channels() * frame.bytesPerChannel();
}

} // namespace

extern "C" {

float kv_framerate_get_frame_interval(const KvFramerate* frame_rate) {
    kbRequireArgument(frame_rate, __func__, "frame_rate");
    // The fraction is the duration of one frame: 1/30 gives about 0.033. A zero denominator gives
    // 0 in place of a division by zero.
    if (frame_rate->denominator == 0)
        return 0.0f;
    return static_cast<float>(frame_rate->numerator) / static_cast<float>(frame_rate->denominator);
}

float kv_framerate_get_fps(const KvFramerate* frame_rate) {
    kbRequireArgument(frame_rate, __func__, "frame_rate");
    // The rate is the inverse of the interval, so the numerator is now the divisor and the one to
    // test: 1/30 gives 30.
    if (frame_rate->numerator == 0)
        return 0.0f;
    return static_cast<float>(frame_rate->denominator) / static_cast<float>(frame_rate->numerator);
}

KvOpaqueCamera* kv_camera_new(void) { return kv_camera_new_with_buffer_count(kDefaultBufferCount); }

KvOpaqueCamera* kv_camera_new_with_buffer_count(uint32_t buffer_count) {
    return kvNoThrow<KvOpaqueCamera*>(
        nullptr, [buffer_count] { return initialized(std::make_unique<KbDummyCamera>(buffer_count)); });
}

KvOpaqueCamera* kv_camera_new_from_path(const char* device_path, uint32_t buffer_count) {
    // A null path aborts, unlike a camera that fails to initialize, which gives a null handle.
    kbRequireArgument(device_path, __func__, "device_path");
    return kvNoThrow<KvOpaqueCamera*>(nullptr, [&] {
        return initialized(std::make_unique<KbDummyCamera>(device_path, buffer_count));
    });
}

void kv_camera_retain(KvOpaqueCamera* camera) { kvRetain(camera, __func__, "camera"); }

void kv_camera_release(KvOpaqueCamera* camera) { kvRelease(camera); }

KvResolution kv_camera_get_resolution(const KvOpaqueCamera* camera) {
    const KvHeld held(camera, __func__, "camera");
    const KbCameraResolution resolution = held->resolution();
    return {resolution.width, resolution.height};
}

KvImageLayout kv_camera_get_image_layout(const KvOpaqueCamera* camera) {
    const KvHeld held(camera, __func__, "camera");
    return convertInternalToPublicImageLayout(held->imageLayout());
}

int32_t kv_camera_get_resolution_mode(const KvOpaqueCamera* camera) {
    // Only the handle is checked; the answer is 0 for every camera.
    kbRequireArgument(camera, __func__, "camera");
    return 0;
}

int32_t kv_camera_get_framerate_mode(const KvOpaqueCamera* camera) {
    // As with the resolution mode, the camera itself is not asked.
    kbRequireArgument(camera, __func__, "camera");
    return 0;
}

uint32_t kv_camera_query_supported_resolutions(KvOpaqueCamera* camera, KvResolution* resolution_array,
                                               uint32_t capacity) {
    const KvHeld held(camera, __func__, "camera");
    // The output array is required even with a capacity of 0, so a call with null cannot be used
    // to ask how many entries there are.
    kbRequireArgument(resolution_array, __func__, "resolution_array");
    // The failure value also sets the result type, and 0u keeps it unsigned like the count from
    // copyOut.
    return kvNoThrow(0u, [&] {
        return copyOut(held->supportedResolutions(), resolution_array, capacity,
                       [](KbCameraResolution r) { return KvResolution{r.width, r.height}; });
    });
}

bool kv_camera_query_supported_resolutions_stepwise(KvOpaqueCamera* camera, KvStepwise* resolutions) {
    const KvHeld held(camera, __func__, "camera");
    kbRequireArgument(resolutions, __func__, "resolutions");
    // False covers both a camera without a stepwise range and a query that threw.
    return kvNoThrow(false, [&] { return copyOut(held->stepwiseResolutions(), *resolutions); });
}

uint32_t kv_camera_query_supported_framerates(KvOpaqueCamera* camera, KvResolution resolution,
                                              KvFramerate* framerate_array, uint32_t capacity) {
    const KvHeld held(camera, __func__, "camera");
    kbRequireArgument(framerate_array, __func__, "framerate_array");
    return kvNoThrow(0u, [&] {
        // The rates depend on the resolution, so they are asked for anew with the one the caller
        // names.
        return copyOut(held->supportedFramerates(toInternal(resolution)), framerate_array, capacity,
                       [](KbCameraFramerate f) { return KvFramerate{f.numerator, f.denominator}; });
    });
}

bool kv_camera_query_supported_framerates_stepwise(KvOpaqueCamera* camera, KvResolution resolution,
                                                   KvStepwise* framerates) {
    const KvHeld held(camera, __func__, "camera");
    kbRequireArgument(framerates, __func__, "framerates");
    return kvNoThrow(false, [&] { return copyOut(held->stepwiseFramerates(toInternal(resolution)), *framerates); });
}

bool kv_camera_request_resolution(KvOpaqueCamera* camera, KvResolution resolution) {
    const KvHeld held(camera, __func__, "camera");
    // The answer is the camera's own; an exception counts as a refusal.
    return kvNoThrow(false, [&] { return held->requestResolution(toInternal(resolution)); });
}

bool kv_camera_set_focus_mode(KvOpaqueCamera* camera, KvCameraFocusMode mode) {
    const KvHeld held(camera, __func__, "camera");
    // Only KV_CAMERA_FOCUS_MODE_AUTO selects auto focus; every other value, including one outside
    // the enum, becomes fixed focus.
    const int32_t cameraMode = mode == KV_CAMERA_FOCUS_MODE_AUTO ? KbICamera::kFocusModeAuto : KbICamera::kFocusModeFixed;
    return kvNoThrow(false, [&] { return held->setFocusMode(cameraMode); });
}

bool kv_camera_set_manual_auto_focus_distance(KvOpaqueCamera* camera, float distance) {
    const KvHeld held(camera, __func__, "camera");
    return kvNoThrow(false, [&] { return held->setManualAutoFocusDistance(distance); });
}

bool kv_camera_start_stream(KvOpaqueCamera* camera) {
    const KvHeld held(camera, __func__, "camera");
    return kvNoThrow(false, [&] { return held->startStream(); });
}

bool kv_camera_stop_stream(KvOpaqueCamera* camera) {
    const KvHeld held(camera, __func__, "camera");
    return kvNoThrow(false, [&] { return held->stopStream(); });
}

const uint8_t* kv_camera_get_frame(KvOpaqueCamera* camera, KvOpaqueImageDescription* description) {
    const KvHeld held(camera, __func__, "camera");
    // The lambda names its return type because its two returns, nullptr and a pointer, would
    // otherwise deduce different types.
    return kvNoThrow<const uint8_t*>(nullptr, [&]() -> const uint8_t* {
        const std::shared_ptr<KbIImage> frame = held->getFrame();
        // With no frame the description is left as it was, so the returned pointer has to be
        // checked before the description is read.
        if (!frame)
            return nullptr;
        // The description is optional here, unlike the output arrays above: a caller who already
        // knows the format may pass null. Otherwise it is filled before the pixels are returned,
        // so both tell of the same frame.
        if (description != nullptr)
            describe(*frame, *kvObject(description));
        return frame->data();
    });
}

bool kv_camera_enqueue_frame_data(KvOpaqueCamera* camera, const uint8_t* frame_data) {
    const KvHeld held(camera, __func__, "camera");
    // A null result from kv_camera_get_frame must not be passed on to this function, since null
    // aborts here.
    kbRequireArgument(frame_data, __func__, "frame_data");
    return kvNoThrow(false, [&] { return held->enqueueFrameData(frame_data); });
}

} // extern "C"
