/*
 * Steps the lens through a list of fixed positions and tells the caller which frames to use.
 * update() takes each frame and starts a move when none is pending; finishMove() runs on its
 * completion and sets the time from which a frame counts. The mutex guards the state these calls
 * share, and a move number ties a completion to the latest move.
 */
#include "BarcodeScanner/KVJumpBetweenLensPositions.h"

#include "BarcodeScanner/KVFocusFunctions.h"

using korvane::platform::CaptureDevice;
using korvane::platform::CaptureSession;
using korvane::platform::MediaTime;

namespace {

std::vector<float> positionsFrom(const Json::Value& options) {
    const std::vector<float> defaults{0.2f, 0.3f, 0.5f};
    // Checks for an object first, because JsonCpp does not allow a string key on an array or a
    // number. The result is never empty, which the modulo in startMove() needs.
    if (!options.isObject() || !options["positions"].isArray() || options["positions"].empty())
        return defaults;
    std::vector<float> positions;
    for (const Json::Value& value : options["positions"]) {
        // One bad entry discards the whole list: [0.1, "x"] gives the defaults.
        if (!value.isNumeric())
            return defaults;
        positions.push_back(value.asFloat());
    }
    return positions;
}

} // namespace

KVJumpBetweenLensPositions::KVJumpBetweenLensPositions(const Json::Value& options, const KbClock& hostClock)
    : hostClock_(hostClock) {
    applyOptions(options);
}

bool KVJumpBetweenLensPositions::autoFocusDevice(const std::shared_ptr<CaptureDevice>& device,
                                                 korvane::platform::Point pointOfInterest) {
    {
        std::lock_guard lock(mutex_);
        // Stops update() from starting another move over the requested focus run.
        jump_ = false;
    }
    return KVAutoFocusAtPoint(device, pointOfInterest);
}

void KVJumpBetweenLensPositions::continuousAutoFocusDevice(const std::shared_ptr<CaptureDevice>&) {
    std::lock_guard lock(mutex_);
    jump_ = true;
}

bool KVJumpBetweenLensPositions::update(const std::shared_ptr<CaptureDevice>& device, const korvane::platform::SampleBuffer& frame,
                                        const CaptureSession& session) {
    bool usable = false;
    bool move = false;
    {
        std::lock_guard lock(mutex_);
        if (!jump_)
            return true;
        // One completed move yields one usable frame, as the time then goes to infinity.
        usable = nextSyncedFrame_ <= frame.presentationTime;
        if (usable)
            nextSyncedFrame_ = MediaTime::positiveInfinity();
        // Without the timeout, a lost completion would block further moves.
        const bool stalled = jumping_ && hostClock_.nanoseconds() - moveIssuedAt_ > moveTimeoutSeconds * 1e9;
        move = !jumping_ || stalled;
    }
    if (move)
        startMove(device, session);
    return usable;
}

void KVJumpBetweenLensPositions::startMove(const std::shared_ptr<CaptureDevice>& device, const CaptureSession& session) {
    float position = 0;
    uint64_t move = 0;
    {
        std::lock_guard lock(mutex_);
        jumping_ = true;
        moveIssuedAt_ = hostClock_.nanoseconds();
        move = ++move_;
        position = positions_[current_];
    }
    const KbClock& sessionClock = session.masterClock();
    // Called without the mutex, since finishMove() takes it and may run before this returns.
    const bool issued = KVSetFixedLensPosition(
        device,
        [weak = weak_from_this(), move, &sessionClock](const MediaTime& syncTime) {
            if (const auto self = weak.lock())
                self->finishMove(move, syncTime, sessionClock);
        },
        position);
    std::lock_guard lock(mutex_);
    if (issued) {
        // Advances only when a move was issued; three positions go 0, 1, 2, 0.
        current_ = (current_ + 1) % positions_.size();
        return;
    }
    // Nothing will complete: try the same position again at the next frame.
    if (move == move_)
        jumping_ = false;
}

void KVJumpBetweenLensPositions::finishMove(uint64_t move, const MediaTime& syncTime, const KbClock& sessionClock) {
    std::lock_guard lock(mutex_);
    // If move 6 replaced a stalled move 5, the late completion of 5 stops here.
    if (move != move_)
        return;
    jumping_ = false;
    // Frame times are compared on the host clock, so the sync time is converted; an invalid one
    // makes no frame usable until another move completes.
    nextSyncedFrame_ = syncTime.isValid() ? korvane::platform::convertClockTime(syncTime, sessionClock, hostClock_)
                                          : MediaTime::positiveInfinity();
}

void KVJumpBetweenLensPositions::applyOptions(const Json::Value& options) {
    std::lock_guard lock(mutex_);
    positions_ = positionsFrom(options);
    // The old index could lie past the end of a shorter list.
    current_ = 0;
}
