/*
 * Runs the recognition engine on one serial queue and passes codes and errors to the current
 * owner. A frame enters through processSampleBufferAsync, passes the rate limit, background and
 * pause checks in processSample, and reaches the engine in processSampleBufferCode. When it is
 * done, the source is asked for the next one, so frames are pulled one after another rather than
 * pushed. Engine handles, session, owner and last status are touched in queued work without locks;
 * only the two counters are atomic. The queued blocks hold a bare this, which works because the
 * destructor drains the queue before it frees anything.
 */
#include "BarcodeScanner/KVThreadedRecognitionContext.h"

#include "BarcodeScanner/KBSContextFactory.h"
#include "BarcodeScanner/KBSObjectTracker.h"
#include "BarcodeScanner/KVEngineInterface.h"
#include "BarcodeScanner/KVImageDescriptionForImageBuffer.h"
#include "platform/PlatformLog.h"

#include <mutex>

using korvane::platform::SampleBuffer;

namespace {

constexpr const char* kQueueLabel = "com.korvane.recognition-queue";
// In force until applySettingsAsync sets the rate from the settings it is given.
constexpr float kInitialFramesPerSecond = 60;

// The engine form of the settings to start from; the engine's defaults without any.
KvOpaqueBarcodeScannerSettings* initialSettings(const KVEngineSetupParams& params) {
    // Either branch returns a handle that the context owns and releases; cloning keeps later
    // changes out of the caller's settings.
    if (!params.scanSettings)
        return kvEngine().barcode_scanner_settings_new();
    return kvEngine().barcode_scanner_settings_clone(params.scanSettings->engineSettings());
}

} // namespace

namespace {

struct SharedContext {
    std::mutex mutex;
    std::shared_ptr<KVThreadedRecognitionContext> context;
};

SharedContext& sharedContext() {
    // Allocated once and not deleted, so no destructor runs at process exit while other threads
    // may still use the mutex or the context.
    static SharedContext& shared = *new SharedContext;
    return shared;
}

} // namespace

std::shared_ptr<KVThreadedRecognitionContext> KVThreadedRecognitionContext::getContext(
    const KVEngineSetupParams& params) {
    SharedContext& shared = sharedContext();
    // Held while the context is built, so two threads calling for the first time cannot each build
    // one. Once a context exists, params is ignored.
    std::lock_guard lock(shared.mutex);
    if (!shared.context)
        shared.context = std::make_shared<KVThreadedRecognitionContext>(params);
    return shared.context;
}

void KVThreadedRecognitionContext::resetForTests() {
    // Declared outside the locked block so that the last reference may go only after the mutex is
    // free. The destructor waits for queued work, which would deadlock if that work called
    // getContext while the lock was held.
    std::shared_ptr<KVThreadedRecognitionContext> old;
    {
        SharedContext& shared = sharedContext();
        std::lock_guard lock(shared.mutex);
        old.swap(shared.context);
    }
}

// Members are initialized in the order the header declares them: the scanner needs the context and
// the settings, and the session needs the scanner. Keep that order when adding or moving fields.
KVThreadedRecognitionContext::KVThreadedRecognitionContext(const KVEngineSetupParams& params)
    : queue_(korvane::platform::DispatchQueue::createSerial(kQueueLabel)),
      context_(KBSContextFactory::context()),
      settings_(initialSettings(params)),
      scanner_(kvEngine().barcode_scanner_new_with_settings(context_, settings_)),
      scanSession_(std::make_shared<KBSScanSession>(kvEngine().barcode_scanner_get_session(scanner_))),
      rateLimit_(kvEngine().rate_limit_new(kInitialFramesPerSecond)),
      objectTrackerFactory_(params.objectTrackerFactory ? params.objectTrackerFactory : KBSObjectTracker::create) {}

KVThreadedRecognitionContext::~KVThreadedRecognitionContext() {
    // Work still queued uses the engine handles: let it finish first.
    queue_->shutdown();
    KVEngineInterface& engine = kvEngine();
    engine.barcode_scanner_settings_release(settings_);
    // The scanner goes before the context that made it.
    engine.barcode_scanner_release(scanner_);
    engine.recognition_context_release(context_);
    engine.rate_limit_free(rateLimit_);
}

// The owner must not be null; the queued block keeps it alive until it has run. The count rises at
// once on the calling thread, before the ownership changes on the queue. So if an owner acquires
// with token 1 and again with token 2, a release naming token 1 does nothing from then on, even if
// it was queued before the second acquire.
uint32_t KVThreadedRecognitionContext::acquireAsync(const std::shared_ptr<KVRecognitionContextOwner>& owner) {
    const uint32_t token = acquireCount_.fetch_add(1) + 1;
    queue_->async([this, owner] {
        const auto current = owner_.lock();
        // An owner that acquires again does not hear contextLost, and one that has been destroyed
        // is simply replaced.
        if (current != owner) {
            if (current)
                current->contextLost();
            owner_ = owner;
        }
        owner->contextAcquired();
        // Forget the status the previous owner was told about, so that an error that persists can
        // be reported to the new one.
        lastStatus_ = 0;
    });
    return token;
}

void KVThreadedRecognitionContext::releaseAsync(const std::shared_ptr<KVRecognitionContextOwner>& owner,
                                                uint32_t token) {
    // The weak pointer keeps a waiting release from prolonging the owner's life. If the owner is
    // gone by then, release gets null and does nothing.
    queue_->async([this, weakOwner = std::weak_ptr(owner), token] { release(weakOwner.lock(), token); });
}

void KVThreadedRecognitionContext::releaseSync(const std::shared_ptr<KVRecognitionContextOwner>& owner,
                                               uint32_t token) {
    // Capturing by reference works because sync returns only after the block has run.
    queue_->sync([&] { release(owner, token); });
}

void KVThreadedRecognitionContext::release(const std::shared_ptr<KVRecognitionContextOwner>& releasing,
                                           uint32_t token) {
    const auto current = owner_.lock();
    // Three cases leave the ownership alone: there is no live owner, another owner has taken over,
    // or a later acquire has made the token stale.
    if (!current || current != releasing || token != acquireCount_.load())
        return;
    current->contextLost();
    owner_.reset();
}

void KVThreadedRecognitionContext::applySettingsAsync(const KBSScanSettings& settings, Completion completion) {
    // Cloned and read on the calling thread, so the block never touches the caller's settings
    // object. The block takes over the clone.
    KvOpaqueBarcodeScannerSettings* clone = kvEngine().barcode_scanner_settings_clone(settings.engineSettings());
    const bool polytrace = settings.isPolytraceEnabled();
    const float targetFrameRate = settings.targetFrameRate;
    const bool queued = queue_->async([this, clone, polytrace, targetFrameRate, completion = std::move(completion)] {
        KVEngineInterface& engine = kvEngine();
        // The old handle goes together with whatever the hint, focus and area setters wrote to it,
        // so those must be called again after new settings.
        engine.barcode_scanner_settings_release(settings_);
        settings_ = clone;
        if (polytrace) {
            // The tracker is created the first time it is needed and then stays with the session;
            // turning tracking off only disables it.
            if (!scanSession_->objectTracker() && objectTrackerFactory_)
                scanSession_->setObjectTracker(objectTrackerFactory_(context_));
            if (const auto tracker = scanSession_->objectTracker())
                tracker->enableTracking();
        } else if (const auto tracker = scanSession_->objectTracker()) {
            tracker->disableTracking();
        }
        engine.rate_limit_set_ops_target(rateLimit_, targetFrameRate);
        engine.barcode_scanner_apply_settings(scanner_, settings_);
        if (completion)
            completion();
    });
    // The queue refused the block, so nobody else will release the clone. The completion does not
    // run in this case.
    if (!queued)
        kvEngine().barcode_scanner_settings_release(clone);
}

void KVThreadedRecognitionContext::pauseScanningAsync(Completion completion) {
    queue_->async([this, completion = std::move(completion)] {
        scanSession_->pauseScanning();
        scanSession_->resetPauseFlag();
        if (completion)
            completion();
    });
}

void KVThreadedRecognitionContext::resumeScanningAsync(Completion completion) {
    queue_->async([this, completion = std::move(completion)] {
        kvEngine().rate_limit_reset_statistics(rateLimit_);
        scanSession_->resumeScanning();
        // A frame taken up while paused asks for no successor, so resuming has to start the chain
        // of requests again.
        requestNextSampleBuffer();
        if (completion)
            completion();
    });
}

void KVThreadedRecognitionContext::processSampleBufferAsync(std::shared_ptr<const SampleBuffer> buffer) {
    // Counted before it is queued, so that work already running on the queue sees this frame
    // coming and does not ask for another.
    ++framesWaiting_;
    const bool queued = queue_->async([this, buffer = std::move(buffer)] {
        // Counted down before processing; otherwise the frame would count itself as waiting and
        // its own request at the end would be held back.
        --framesWaiting_;
        if (buffer)
            processSample(*buffer);
    });
    if (!queued)
        --framesWaiting_;
}

void KVThreadedRecognitionContext::processSample(const SampleBuffer& buffer) {
    // Done even for frames that are then skipped, so changed settings do not wait for a frame that
    // passes the rate limit.
    if (settingsModified_)
        applyCurrentSettings();
    // A frame over the rate limit or arriving in the background is not decoded, but it still asks
    // for the next one, which keeps the stream going.
    const bool skip = !kvEngine().rate_limit_try(rateLimit_) || appStateObserver_.isInBackground();
    if (!skip) {
        // Paused: the source stays silent until scanning resumes and asks again.
        if (!scanSession_->isScanning())
            return;
        processSampleBufferCode(buffer);
    }
    requestNextSampleBuffer();
}

void KVThreadedRecognitionContext::processSampleBufferCode(const SampleBuffer& buffer) {
    const std::shared_ptr<korvane::platform::PixelBuffer> pixels = buffer.pixelBuffer;
    if (!pixels)
        return;
    KVEngineInterface& engine = kvEngine();
    // The lock spans the description and the engine call, because the engine reads the pixels
    // straight from the base address.
    pixels->lockBaseAddress();
    KvOpaqueImageDescription* description = KVImageDescriptionForImageBuffer(*pixels);
    const KvProcessFrameResult result =
        engine.recognition_context_process_frame(context_, description, pixels->baseAddress());
    // Comes before the results, so that an owner hears of the recovery before it gets the codes of
    // the recovering frame.
    handleNewRecognitionStatus(result.status);
    // This frame's own status: a frame dropped outside a sequence leaves the session as the
    // last frame left it, whose new codes would be delivered a second time.
    if (result.status == KV_CONTEXT_STATUS_SUCCESS) {
        if (const auto owner = owner_.lock())
            owner->handleSessionResults(*scanSession_, buffer);
    }
    engine.image_description_release(description);
    pixels->unlockBaseAddress();
}

// Reports changes of status, not every frame's status. If an error 5 comes on three frames in a
// row, it is logged and reported once, and the next success calls recoveredFromError once. A frame
// outside a sequence leaves the last status as it was, so it neither ends nor repeats an error.
void KVThreadedRecognitionContext::handleNewRecognitionStatus(KvContextStatusFlag status) {
    if (status == KV_CONTEXT_STATUS_NO_FRAME_SEQUENCE)
        return;
    const auto owner = owner_.lock();
    if (status == KV_CONTEXT_STATUS_SUCCESS) {
        if (lastStatus_ != KV_CONTEXT_STATUS_SUCCESS && owner)
            owner->recoveredFromError();
        lastStatus_ = status;
        return;
    }
    if (status == lastStatus_)
        return;
    const char* message = kvEngine().context_status_flag_get_message(status);
    const std::string text = "Error " + std::to_string(status) + ": " + (message ? message : "");
    korvane::platform::platformLog(text);
    if (owner)
        owner->recognitionDidFail(text);
    // Remembered even without an owner; acquireAsync clears it for the next one.
    lastStatus_ = status;
}

// However many setters ran since the last frame, their changes reach the scanner in one call.
void KVThreadedRecognitionContext::applyCurrentSettings() {
    kvEngine().barcode_scanner_apply_settings(scanner_, settings_);
    settingsModified_ = false;
}

// Runs on the queue. With two frames queued, the first finds framesWaiting_ at 1 and stays silent;
// the second finds 0 and asks.
void KVThreadedRecognitionContext::requestNextSampleBuffer() {
    // A frame still waiting asks when it is done.
    if (sampleBufferSource_ && framesWaiting_ == 0)
        sampleBufferSource_->requestNextSampleBuffer();
}

void KVThreadedRecognitionContext::clearSessionAsync() {
    queue_->async([this] { scanSession_->clear(); });
}

void KVThreadedRecognitionContext::startFrameSequenceAsync() {
    queue_->async([this] { kvEngine().recognition_context_start_new_frame_sequence(context_); });
}

void KVThreadedRecognitionContext::endFrameSequenceAsync() {
    queue_->async([this] {
        kvEngine().recognition_context_end_frame_sequence(context_);
        // There is no tracker until settings with polytrace have been applied.
        if (const auto tracker = scanSession_->objectTracker())
            tracker->reset();
        scanSession_->clearTracking();
    });
}

void KVThreadedRecognitionContext::setCodeDirectionHintAsync(KvCodeDirection hint) {
    queue_->async([this, hint] {
        kvEngine().barcode_scanner_settings_set_code_direction_hint(settings_, hint);
        settingsModified_ = true;
    });
}

void KVThreadedRecognitionContext::setCameraFocusModeAsync(KvCameraFocusMode mode) {
    queue_->async([this, mode] {
        kvEngine().barcode_scanner_settings_set_focus_mode(settings_, mode);
        settingsModified_ = true;
    });
}

void KVThreadedRecognitionContext::setRestrictedScanAreaAsync(const KBSScanAreaSettings& area) {
    queue_->async([this, area] {
        // Writes to the private settings only; the scanner gets them from processSample, as with
        // the other setters that raise settingsModified_.
        area.applyToSettings(settings_);
        settingsModified_ = true;
    });
}

void KVThreadedRecognitionContext::setCaseLocationHintAsync(KvRectangleF locationArea1d, KvRectangleF locationArea2d,
                                                            KvRectangleF searchArea) {
    queue_->async([this, locationArea1d, locationArea2d, searchArea] {
        KVEngineInterface& engine = kvEngine();
        engine.barcode_scanner_settings_set_search_area(settings_, searchArea);
        engine.barcode_scanner_settings_set_code_location_area_1d(settings_, locationArea1d);
        engine.barcode_scanner_settings_set_code_location_area_2d(settings_, locationArea2d);
        // The two kinds of code are treated differently: the 1D area is set as a hint, the 2D area
        // as a restriction.
        engine.barcode_scanner_settings_set_code_location_constraint_1d(settings_, KV_CODE_LOCATION_HINT);
        engine.barcode_scanner_settings_set_code_location_constraint_2d(settings_, KV_CODE_LOCATION_RESTRICT);
        settingsModified_ = true;
    });
}

void KVThreadedRecognitionContext::setSampleBufferSourceAsync(std::shared_ptr<KVSampleBufferSource> source) {
    // Swapped on the queue because requestNextSampleBuffer reads it there. A null source ends the
    // requests.
    queue_->async([this, source = std::move(source)] { sampleBufferSource_ = source; });
}

void KVThreadedRecognitionContext::reportCameraFacingDirectionAsync(KvCameraFacingDirection direction) {
    queue_->async([this, direction] { kvEngine().recognition_context_report_camera_facing_direction(context_, direction); });
}

void KVThreadedRecognitionContext::forceUnloadBlurryTablesAsync() {
    // Takes its turn behind the frames already queued, so it does not run while one of them is
    // being decoded.
    queue_->async([this] { kvEngine().barcode_scanner_unload_blurry_tables(scanner_); });
}

void KVThreadedRecognitionContext::forceReleaseLocalizationResourcesAsync() {
    queue_->async([this] { kvEngine().barcode_scanner_release_localization_resources(scanner_); });
}
