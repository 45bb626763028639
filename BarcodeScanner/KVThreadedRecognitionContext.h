#pragma once

#include "BarcodeScanner/KBSScanAreaSettings.h"
#include "BarcodeScanner/KBSScanSession.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVAppStateObserver.h"
#include "BarcodeScanner/KVEngineSetupParams.h"
#include "BarcodeScanner/KVRecognitionContextOwner.h"
#include "BarcodeScanner/KVSampleBufferSource.h"
#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_common.h"
#include "platform/DispatchQueue.h"
#include "platform/SampleBuffer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// The front end's one way into the engine: an engine context, its scanner, a private
// copy of the scanner settings, a rate limit and the scan session, all used on one
// serial queue. Operations ending in Async queue their work and return at once; their
// completions run on that queue. One picker owns it at a time.
class KVThreadedRecognitionContext {
public:
    using Completion = std::function<void()>;

    // The process-wide context, built from the first call's parameters.
    static std::shared_ptr<KVThreadedRecognitionContext> getContext(const KVEngineSetupParams& params);
    // Lets the process-wide context go (its users keep theirs), so that the next
    // getContext builds a fresh one on the engine a test installed.
    static void resetForTests();

    explicit KVThreadedRecognitionContext(const KVEngineSetupParams& params);
    // Finishes the queued work before it lets the engine go.
    ~KVThreadedRecognitionContext();
    KVThreadedRecognitionContext(const KVThreadedRecognitionContext&) = delete;
    KVThreadedRecognitionContext& operator=(const KVThreadedRecognitionContext&) = delete;

    // Makes the owner the context's owner (a previous one loses it) and returns the
    // token that its release must name.
    uint32_t acquireAsync(const std::shared_ptr<KVRecognitionContextOwner>& owner);
    // Ends the ownership when the owner still holds it under the latest token.
    void releaseAsync(const std::shared_ptr<KVRecognitionContextOwner>& owner, uint32_t token);
    // As releaseAsync, run on the calling thread in the queue's order: the owner hears
    // contextLost there, so a main thread that waits here can still serve it.
    void releaseSync(const std::shared_ptr<KVRecognitionContextOwner>& owner, uint32_t token);

    // The settings' engine form is taken now; later changes to them do not count.
    void applySettingsAsync(const KBSScanSettings& settings, Completion completion = nullptr);
    void pauseScanningAsync(Completion completion = nullptr);
    void resumeScanningAsync(Completion completion = nullptr);
    void processSampleBufferAsync(std::shared_ptr<const korvane::platform::SampleBuffer> buffer);
    void clearSessionAsync();
    void startFrameSequenceAsync();
    void endFrameSequenceAsync();
    // The next three change the private settings, applied before the next frame.
    void setCodeDirectionHintAsync(KvCodeDirection hint);
    void setCameraFocusModeAsync(KvCameraFocusMode mode);
    void setRestrictedScanAreaAsync(const KBSScanAreaSettings& area);
    void setCaseLocationHintAsync(KvRectangleF locationArea1d, KvRectangleF locationArea2d, KvRectangleF searchArea);
    void setSampleBufferSourceAsync(std::shared_ptr<KVSampleBufferSource> source);
    void reportCameraFacingDirectionAsync(KvCameraFacingDirection direction);
    void forceUnloadBlurryTablesAsync();
    void forceReleaseLocalizationResourcesAsync();

    // The session; its scanning flag may be read from any thread.
    const std::shared_ptr<KBSScanSession>& scanSession() const { return scanSession_; }
    const std::shared_ptr<korvane::platform::DispatchQueue>& queue() const { return queue_; }

private:
    void release(const std::shared_ptr<KVRecognitionContextOwner>& releasing, uint32_t token);
    void applyCurrentSettings();
    void processSample(const korvane::platform::SampleBuffer& buffer);
    void processSampleBufferCode(const korvane::platform::SampleBuffer& buffer);
    void handleNewRecognitionStatus(KvContextStatusFlag status);
    void requestNextSampleBuffer();

    std::shared_ptr<korvane::platform::DispatchQueue> queue_;
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_;
    KvOpaqueBarcodeScanner* scanner_;
    std::shared_ptr<KBSScanSession> scanSession_;
    std::shared_ptr<KVSampleBufferSource> sampleBufferSource_;
    // Frames queued and not yet taken up. A frame that waits asks for the next when it is
    // done, so nobody else asks meanwhile: one more request would let a second frame in,
    // and each frame would then wait behind the other, older by a whole frame's work than
    // the picture in view.
    std::atomic<int> framesWaiting_{0};
    bool settingsModified_ = false;
    std::weak_ptr<KVRecognitionContextOwner> owner_;
    std::atomic<uint32_t> acquireCount_{0};
    KvContextStatusFlag lastStatus_ = 0;
    KvOpaqueRateLimit* rateLimit_;
    KVAppStateObserver appStateObserver_;
    const KVSessionObjectTrackerFactory objectTrackerFactory_;
};
