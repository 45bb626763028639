/*
 * Drives one scanner and an optional object tracker over a sequence of frames. Each processFrame
 * call measures the interval since the previous one, lets the scanner read the image, and on
 * success passes the frame's results, thinned of near duplicates, to the tracker. Scanner and
 * context share one device properties object. Starting or ending a sequence sets the frame counter
 * and resets the tracker.
 */
#include "engine/BcRecognitionContext.h"

#include "base/KbDeviceProperties.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeScanner.h"
#include "engine/BcEngineComponents.h"
#include "engine/KbIObjectTracker.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

float diagonal(const BcBarcodeLocation& location) {
    const KbVector2<int> size = location.getSize();
    // Widened before multiplying: a side of 50000 squares to 2,500,000,000, more than a 32-bit int
    // holds.
    const long long squares = static_cast<long long>(size.x) * size.x + static_cast<long long>(size.y) * size.y;
    return std::sqrt(static_cast<float>(squares));
}

}  // namespace

KbCountedRef<BcRecognitionContext> BcRecognitionContext::create(const KbDeviceProperties& properties) {
    return KbCountedRef<BcRecognitionContext>(new BcRecognitionContext(properties));
}

// Copies the caller's properties, so later camera reports change only this context's copy. The
// interval is NaN until a frame is timed or a fake interval is set.
BcRecognitionContext::BcRecognitionContext(const KbDeviceProperties& properties)
    : deviceProperties_(std::make_shared<KbDeviceProperties>(properties)),
      frameInterval_(std::numeric_limits<float>::quiet_NaN()) {}

BcRecognitionContext::~BcRecognitionContext() = default;

KbCountedRef<BcBarcodeScanner> BcRecognitionContext::createBarcodeScanner() {
    scanner_ = KbCountedRef<BcBarcodeScanner>(new BcBarcodeScanner(deviceProperties_));
    return scanner_;
}

KbCountedRef<KbIObjectTracker> BcRecognitionContext::createObjectTracker(
    std::shared_ptr<KbObjectTrackerCallbacks> callbacks) {
    // With no tracker factory installed the member becomes null, and frames are processed without
    // tracking.
    const BcEngineComponents& components = BcEngineComponents::installed();
    objectTracker_ = components.objectTracker ? components.objectTracker(std::move(callbacks)) : nullptr;
    return objectTracker_;
}

void BcRecognitionContext::startNewFrameSequence() {
    frameSequenceCounter_ = 1;
    resetObjectTracker();
}

void BcRecognitionContext::endFrameSequence() {
    frameSequenceCounter_ = 0;
    resetObjectTracker();
}

void BcRecognitionContext::resetObjectTracker() {
    // The tracker's callbacks may replace it in the context; it must outlive its own call.
    const KbCountedRef<KbIObjectTracker> tracker = objectTracker_;
    if (tracker)
        tracker->reset();
}

// The timer restarts before the scan, so the interval spans from one call's start to the next and
// includes the scanning time. Without a scanner the frame counts as a success, and the frame
// number advances even after a failure.
int32_t BcRecognitionContext::processFrame(const std::shared_ptr<KbIImage>& image) {
    if (!fakeFrameIntervalEnabled_)
        frameInterval_ = static_cast<float>(frameIntervalTimer_.stop());
    frameIntervalTimer_.init();
    frameIntervalTimer_.start();

    int32_t status = kStatusSuccess;
    if (scanner_) {
        status = scanner_->processFrame(image, frameSequenceCounter_);
        status = updateObjectTracker(status);
    }
    frameSequenceCounter_ = nextFrameNumber(frameSequenceCounter_);
    return status;
}

int32_t BcRecognitionContext::updateObjectTracker(int32_t status) {
    // A failed frame leaves the tracker untouched and its status goes back to the caller.
    if (status != kStatusSuccess)
        return status;
    if (!objectTracker_ || !objectTracker_->enabled())
        return kStatusSuccess;

    const BcResultList& results = scanner_->getLastFrameResult();
    // Recognized results go first because the earlier of two close results is kept below: a
    // decoded code thus beats a bare localization of the same place.
    BcResultList ordered;
    for (const bool recognized : {true, false})
        for (const KbCountedRef<BcRecognitionResult>& result : results)
            if (result->isRecognized() == recognized)
                ordered.push_back(result);

    float diagonalSum = 0.0f;
    for (const KbCountedRef<BcRecognitionResult>& result : ordered)
        diagonalSum += diagonal(*(result->isRecognized() ? result->getLocation() : result->location()));
    const float mean = ordered.empty() ? 0.0f : diagonalSum / static_cast<float>(ordered.size());
    // A tenth of the mean diagonal, squared to compare without a root. With a mean of 200 pixels
    // the limit is 400: centres 15 apart (225) count as one code, 25 apart (625) as two.
    const float limit = (0.1f * mean) * (0.1f * mean);

    KbIObjectTracker::Trackables accepted;
    std::vector<KbVector2<int>> centers;
    for (const KbCountedRef<BcRecognitionResult>& result : ordered) {
        if (result->hasNegligibleLocalization())
            continue;
        const KbVector2<int> center = result->getLocation()->getCenter();
        bool tooClose = false;
        for (const KbVector2<int>& other : centers) {
            // In double: the squares of far-apart int coordinates overflow 64 bits.
            const double dx = static_cast<double>(center.x) - other.x;
            const double dy = static_cast<double>(center.y) - other.y;
            tooClose = tooClose || limit >= static_cast<float>(dx * dx + dy * dy);
        }
        if (tooClose)
            continue;
        // Only accepted results add a centre, so a dropped one cannot suppress others.
        accepted.emplace_back(result.get());
        centers.push_back(center);
    }
    // The tracker's callbacks may replace it in the context; it must outlive its own call.
    const KbCountedRef<KbIObjectTracker> tracker = objectTracker_;
    tracker->update(accepted, frameInterval_);
    return kStatusSuccess;
}

void BcRecognitionContext::setUserDefinedLocations(std::vector<std::shared_ptr<BcBarcodeLocation>> locations) {
    // Without a scanner the locations are dropped, so create the scanner first.
    if (scanner_)
        scanner_->setUserDefinedLocations(std::move(locations));
}

void BcRecognitionContext::seedRand(int32_t seed) {
    // Seeds the C library's generator, which the whole process shares.
    std::srand(static_cast<unsigned>(seed));
    randomSeeded_ = true;
}

void BcRecognitionContext::setFakeFrameInterval(float seconds) {
    frameInterval_ = seconds;
    // Keeps processFrame from overwriting the interval with a measured one.
    fakeFrameIntervalEnabled_ = true;
}

void BcRecognitionContext::reportCameraFacingDirection(int32_t camera) {
    deviceProperties_->setCamera(static_cast<KbDeviceProperties::Camera>(camera));
    if (scanner_)
        scanner_->setCameraFacingDirection(camera);
}
