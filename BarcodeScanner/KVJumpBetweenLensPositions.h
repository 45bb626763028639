#pragma once

#include "BarcodeScanner/KVLensControl.h"
#include "base/KbClock.h"
#include "platform/MediaTime.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Steps the lens through a list of positions while continuous focus is wanted and
// passes only the first frame taken after the lens settled at each one.
class KVJumpBetweenLensPositions : public KVLensControl,
                                   public std::enable_shared_from_this<KVJumpBetweenLensPositions> {
public:
    // A move whose completion has not arrived after this long is given up, so that a
    // lost completion cannot stall the frames for ever.
    static constexpr double moveTimeoutSeconds = 1.0;

    // Held by shared_ptr: a move's completion holds it weakly.
    // hostClock: the clock that frames' presentation times are read on.
    explicit KVJumpBetweenLensPositions(const Json::Value& options, const KbClock& hostClock = kbSteadyClock());

    bool autoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                         korvane::platform::Point pointOfInterest) override;
    void continuousAutoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device) override;
    bool update(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                const korvane::platform::SampleBuffer& frame,
                const korvane::platform::CaptureSession& session) override;
    // "positions": an array of numbers; anything else (or an empty array) gives the defaults.
    void applyOptions(const Json::Value& options) override;

private:
    void startMove(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                   const korvane::platform::CaptureSession& session);
    void finishMove(uint64_t move, const korvane::platform::MediaTime& syncTime, const KbClock& sessionClock);

    const KbClock& hostClock_;
    std::mutex mutex_;
    std::vector<float> positions_;
    size_t current_ = 0;
    bool jump_ = false;
    bool jumping_ = false;
    // Tells a completion whether its move is still the one awaited.
    uint64_t move_ = 0;
    long long moveIssuedAt_ = 0;
    korvane::platform::MediaTime nextSyncedFrame_ = korvane::platform::MediaTime::positiveInfinity();
};
