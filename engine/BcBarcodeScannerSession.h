#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "base/KbTimer.h"
#include "engine/BcResultList.h"

#include <cstdint>
#include <memory>

// The codes a scan has produced: a cache of reported codes, by which a code seen again
// within the duplicate filter is not reported again, and the codes of the last frame.
// Times are seconds on the session's own clock.
class BcBarcodeScannerSession : public KbIntrusiveCountedBase<BcBarcodeScannerSession> {
public:
    // Durations are milliseconds, -1 meaning no limit. Starts the clock.
    BcBarcodeScannerSession(std::shared_ptr<KbTimer> clock, int32_t codeCachingDuration, int32_t codeDuplicateFilter);

    // Takes one frame's results: drops cache entries older than the caching duration,
    // reports recognized codes that pass the duplicate filter and located codes with a
    // positive score, and stamps them with the frame id.
    void update(const BcResultList& results, uint32_t frameId);

    BcResultList getAllRecognizedCodes() const { return cachedCodes_; }
    BcResultList getNewlyRecognizedCodes() const;
    BcResultList getNewlyLocalizedCodes() const;

    // Empties both lists and restarts the clock; the durations and the last frame id stay.
    void clear();

    uint32_t lastProcessedFrameId() const { return lastProcessedFrameId_; }
    int32_t codeCachingDuration() const { return codeCachingDuration_; }
    void setCodeCachingDuration(int32_t milliseconds) { codeCachingDuration_ = milliseconds; }
    int32_t codeDuplicateFilter() const { return codeDuplicateFilter_; }
    void setCodeDuplicateFilter(int32_t milliseconds) { codeDuplicateFilter_ = milliseconds; }

    // Keeps the cached codes reported at threshold or later.
    void purgeCache(float threshold);
    // Caches and stamps the code unless a cached twin was reported within the filter.
    bool addToCache(const KbCountedRef<BcRecognitionResult>& entry, float now);

private:
    BcResultList lastFrameCodes(bool recognized) const;
    void restartClock();

    std::shared_ptr<KbTimer> clock_;
    int32_t codeCachingDuration_;
    int32_t codeDuplicateFilter_;
    BcResultList cachedCodes_;
    BcResultList lastFrameCodes_;
    uint32_t lastProcessedFrameId_ = 0;
};
