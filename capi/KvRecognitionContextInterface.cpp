/*
 * Creates recognition contexts and forwards frame sequence, camera and random seed calls to them.
 * The constructors form a chain: the shortest adds a framework name, the next adds the facts
 * gathered about the platform, and the full one checks its strings, installs the readers and
 * creates the context from the device properties. Several report calls at the end check the
 * context and drop their values.
 */
#include "korvane/kv_recognition_context.h"

#include "base/KbDeviceProperties.h"
#include "base/KbRequireArgument.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "capi/KvInstallReaders.h"
#include "engine/BcRecognitionContext.h"
#include "platform/KvPlatformFacts.h"

namespace {

constexpr const char* kLowLevelFramework = "native_low_level";

// Reports the context takes without changing recognition: the context is checked only.
void accept(KvOpaqueRecognitionContext* context, const char* function) {
    // Constructing held is the whole check; nothing reads it afterwards.
    const KvHeld held(context, function, "context");
}

} // namespace

extern "C" {

KvOpaqueRecognitionContext* kv_recognition_context_new(const char* device_name) {
    return kv_recognition_context_new_with_framework(kLowLevelFramework, device_name);
}

KvOpaqueRecognitionContext* kv_recognition_context_new_with_framework(const char* framework, const char* device_name) {
    // This local must outlive the call below, because the c_str pointers passed on point into its
    // strings.
    const KvPlatformFacts facts = kvGatherPlatformFacts();
    return kv_recognition_context_new_full(facts.writableDataPath.c_str(), facts.platform.c_str(),
                                           facts.platformVersion.c_str(), framework, facts.deviceModel.c_str(),
                                           device_name);
}

KvOpaqueRecognitionContext* kv_recognition_context_new_full(const char* writable_data_path, const char* platform,
                                                            const char* platform_version, const char* framework,
                                                            const char* device_model_name, const char* device_name) {
    // Each string but device_name is required. That one may be null, as it only goes to
    // kv_recognition_context_set_device_name, which ignores it.
    kbRequireArgument(writable_data_path, __func__, "writable_data_path");
    kbRequireArgument(platform, __func__, "platform");
    kbRequireArgument(platform_version, __func__, "platform_version");
    kbRequireArgument(framework, __func__, "framework");
    kbRequireArgument(device_model_name, __func__, "device_model_name");
    return kvNoThrow<KvOpaqueRecognitionContext*>(nullptr, [&] {
        // Must precede create, because the engine reaches the readers only through the slots
        // filled here. For later contexts the call finds the work done.
        kvInstallReaders();
        KbDeviceProperties properties;
        properties.setWritableDataPath(writable_data_path);
        // The interface takes one directory, which serves as both data paths.
        properties.setSecondDataPath(writable_data_path);
        properties.setDeviceModel(device_model_name);
        properties.setPlatform(platform);
        properties.setPlatformVersion(platform_version);
        properties.setFramework(framework);
        KvOpaqueRecognitionContext* context =
            kvHandOut<KvOpaqueRecognitionContext>(BcRecognitionContext::create(properties));
        // Leaves the context unchanged, since the setter only checks the handle and does not store
        // the name.
        kv_recognition_context_set_device_name(context, device_name);
        return context;
    });
}

void kv_recognition_context_retain(KvOpaqueRecognitionContext* context) { kvRetain(context, __func__, "context"); }

void kv_recognition_context_release(KvOpaqueRecognitionContext* context) { kvRelease(context); }

void kv_recognition_context_start_new_frame_sequence(KvOpaqueRecognitionContext* context) {
    // The handle check stays outside kvNoThrow, which covers just the engine call.
    const KvHeld held(context, __func__, "context");
    kvNoThrow([&] { held->startNewFrameSequence(); });
}

void kv_recognition_context_end_frame_sequence(KvOpaqueRecognitionContext* context) {
    const KvHeld held(context, __func__, "context");
    kvNoThrow([&] { held->endFrameSequence(); });
}

void kv_recognition_context_report_camera_facing_direction(KvOpaqueRecognitionContext* context,
                                                           KvCameraFacingDirection direction) {
    const KvHeld held(context, __func__, "context");
    // The enum conversion runs inside the guard as well, so an exception from it is handled like
    // one from the engine.
    kvNoThrow([&] { held->reportCameraFacingDirection(convertPublicToInternalCameraFacingDirection(direction)); });
}

void kv_recognition_context_seed_rand(KvOpaqueRecognitionContext* context, int32_t seed) {
    KvHeld(context, __func__, "context")->seedRand(seed);
}

void kv_recognition_context_set_fake_dt(KvOpaqueRecognitionContext* context, float seconds) {
    // The value is passed on without a range check, so zero and negative seconds reach the context
    // as given.
    KvHeld(context, __func__, "context")->setFakeFrameInterval(seconds);
}

void kv_recognition_context_report_device_orientation(KvOpaqueRecognitionContext* context,
                                                      KvDeviceOrientation /*orientation*/) {
    // The orientation is dropped, but the context argument is still checked as in the other calls.
    accept(context, __func__);
}

void kv_recognition_context_report_auto_focus_start(KvOpaqueRecognitionContext* context) {
    accept(context, __func__);
}

void kv_recognition_context_report_auto_focus_done(KvOpaqueRecognitionContext* context) {
    // Nothing records the matching start call, so a done report without one makes no difference.
    accept(context, __func__);
}

void kv_recognition_context_set_device_name(KvOpaqueRecognitionContext* context, const char* /*name*/) {
    accept(context, __func__);
}

void kv_recognition_context_set_geographical_location(KvOpaqueRecognitionContext* context, float /*latitude*/,
                                                      float /*longitude*/) {
    // Neither coordinate is stored or passed to the context.
    accept(context, __func__);
}

} // extern "C"
