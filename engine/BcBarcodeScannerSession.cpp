/*
 * Turns per-frame results into lists of newly recognized and newly localized codes. An update
 * purges expired codes, then checks recognized results against the cache and keeps those that are
 * not recent repeats; unrecognized ones bypass the cache. Timestamps are seconds on the session's
 * own clock, so the cache and the clock have to be reset together.
 */
#include "engine/BcBarcodeScannerSession.h"

#include <algorithm>
#include <utility>

namespace {

// For caching this means that codes never expire; for the duplicate filter, that a code is
// suppressed as long as it is cached.
constexpr int32_t kNoLimit = -1;

// The start of a window of the given milliseconds that ends now, in the session's
// float seconds.
float windowStart(int32_t milliseconds, float now) { return static_cast<float>(milliseconds) * -0.001f + now; }

}  // namespace

BcBarcodeScannerSession::BcBarcodeScannerSession(std::shared_ptr<KbTimer> clock, int32_t codeCachingDuration,
                                                 int32_t codeDuplicateFilter)
    : clock_(std::move(clock)), codeCachingDuration_(codeCachingDuration), codeDuplicateFilter_(codeDuplicateFilter) {
    restartClock();
}

void BcBarcodeScannerSession::restartClock() {
    clock_->init();
    clock_->start();
}

void BcBarcodeScannerSession::update(const BcResultList& results, uint32_t frameId) {
    lastProcessedFrameId_ = frameId;
    // Read once, so that all codes accepted in a frame carry the same timestamp.
    const float now = static_cast<float>(clock_->elapsedSeconds());
    if (codeCachingDuration_ != kNoLimit)
        purgeCache(windowStart(codeCachingDuration_, now));
    lastFrameCodes_.clear();
    for (const KbCountedRef<BcRecognitionResult>& result : results) {
        if (!result)
            continue;
        if (result->isRecognized()) {
            result->setFrameId(frameId);
            if (addToCache(result, now))
                lastFrameCodes_.push_back(result);
            continue;
        }
        if (result->hasNegligibleLocalization())
            continue;
        result->setFrameId(frameId);
        lastFrameCodes_.push_back(result);
    }
}

void BcBarcodeScannerSession::purgeCache(float threshold) {
    // NaN timestamps compare false and leave the cache.
    std::erase_if(cachedCodes_, [threshold](const KbCountedRef<BcRecognitionResult>& cached) {
        return !(cached->timestamp() >= threshold);
    });
}

// Suppressed repeats do not refresh the timestamp: with a 500 ms filter, a code cached at 9.7 s is
// rejected at 10.0 s but accepted again at 10.3 s. The cache may then hold the code twice, so the
// loop goes on past an old copy in case a newer one follows.
bool BcBarcodeScannerSession::addToCache(const KbCountedRef<BcRecognitionResult>& entry, float now) {
    for (const KbCountedRef<BcRecognitionResult>& cached : cachedCodes_) {
        if (!cached->isSameCode(*entry))
            continue;
        if (codeDuplicateFilter_ == kNoLimit || cached->timestamp() > windowStart(codeDuplicateFilter_, now))
            return false;
    }
    entry->setTimestamp(now);
    cachedCodes_.push_back(entry);
    return true;
}

BcResultList BcBarcodeScannerSession::lastFrameCodes(bool recognized) const {
    BcResultList codes;
    for (const KbCountedRef<BcRecognitionResult>& code : lastFrameCodes_)
        if (code->isRecognized() == recognized)
            codes.push_back(code);
    return codes;
}

BcResultList BcBarcodeScannerSession::getNewlyRecognizedCodes() const { return lastFrameCodes(true); }

BcResultList BcBarcodeScannerSession::getNewlyLocalizedCodes() const { return lastFrameCodes(false); }

// Old timestamps would mean nothing on the restarted clock, so the cache is emptied with it. The
// durations and the last frame id are kept.
void BcBarcodeScannerSession::clear() {
    cachedCodes_.clear();
    lastFrameCodes_.clear();
    restartClock();
}
