#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "base/KbTimer.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcBarcodeLocation;
class BcBarcodeScanner;
class KbDeviceProperties;
class KbIImage;
class KbIObjectTracker;
class KbObjectTrackerCallbacks;

// What every frame passes through: numbers the frames of a frame sequence, measures the
// time between them, runs its scanner and then steps its object tracker. One thread at
// a time calls it.
class BcRecognitionContext : public KbIntrusiveCountedBase<BcRecognitionContext> {
public:
    // Frame statuses.
    static constexpr int32_t kStatusSuccess = 1;
    static constexpr int32_t kStatusNotRun = 2;
    static constexpr int32_t kStatusImageTooSmall = 4;

    // The caller owns the one reference. The properties are copied.
    static KbCountedRef<BcRecognitionContext> create(const KbDeviceProperties& properties);
    ~BcRecognitionContext() override;

    // Replaces the scanner the context held; the caller gets a reference of its own.
    KbCountedRef<BcBarcodeScanner> createBarcodeScanner();
    // Borrowed; null without a scanner.
    BcBarcodeScanner* barcodeScanner() const { return scanner_.get(); }
    // Replaces the tracker the context held; null when no tracker is installed
    // (BcEngineComponents). Null callbacks ask for callbacks that do nothing.
    KbCountedRef<KbIObjectTracker> createObjectTracker(std::shared_ptr<KbObjectTrackerCallbacks> callbacks = nullptr);
    KbIObjectTracker* objectTracker() const { return objectTracker_.get(); }

    // The next frame is frame 1; the tracker forgets its objects.
    void startNewFrameSequence();
    void endFrameSequence();
    // 1 success (also without a scanner), 2 nothing done, 4 image under 2 x 2.
    int32_t processFrame(const std::shared_ptr<KbIImage>& image);
    void setUserDefinedLocations(std::vector<std::shared_ptr<BcBarcodeLocation>> locations);
    // Seeds the process-wide generator that robust fitting draws from.
    void seedRand(int32_t seed);
    // Every later frame reports this interval instead of the measured one.
    void setFakeFrameInterval(float seconds);
    // 0 unknown, 1 front-facing, 2 back-facing.
    void reportCameraFacingDirection(int32_t camera);

    // The number of the frame after the given one; a started sequence never reaches 0.
    static uint32_t nextFrameNumber(uint32_t frameNumber) { return frameNumber == UINT32_MAX ? 1 : frameNumber + 1; }
    // 0 = no frame sequence; otherwise the number the next frame receives.
    uint32_t frameSequenceCounter() const { return frameSequenceCounter_; }
    // Seconds between the starts of the last two frames, as handed to the tracker.
    float frameInterval() const { return frameInterval_; }
    bool randomSeeded() const { return randomSeeded_; }
    const KbDeviceProperties& deviceProperties() const { return *deviceProperties_; }

private:
    explicit BcRecognitionContext(const KbDeviceProperties& properties);
    int32_t updateObjectTracker(int32_t status);
    void resetObjectTracker();

    KbCountedRef<BcBarcodeScanner> scanner_;
    KbCountedRef<KbIObjectTracker> objectTracker_;
    KbTimer frameIntervalTimer_;
    // Shared with the scanner's pipeline manager, which may outlive the context.
    std::shared_ptr<KbDeviceProperties> deviceProperties_;
    uint32_t frameSequenceCounter_ = 0;
    float frameInterval_;
    bool randomSeeded_ = false;
    bool fakeFrameIntervalEnabled_ = false;
};
