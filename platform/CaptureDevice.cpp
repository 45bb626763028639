/*
 * Simulates a camera in memory: settings are checked against the device's traits or its active
 * format and then stored. The setters that return a result refuse a call made while no
 * configuration lock is held, so callers lock, change settings and unlock. One mutex guards the
 * plain fields, while the zoom and the torch's active flag are set after it is released.
 * Completions run later on the device's own serial queue, with the host time at which the setting
 * was accepted.
 */
#include "platform/CaptureDevice.h"

#include <cmath>

namespace korvane::platform {

namespace {

// A NaN coordinate fails these comparisons and so counts as outside.
bool inUnitSquare(Point p) {
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1;
}

} // namespace

CaptureDeviceTraits backCameraTraits() {
    CaptureDeviceTraits traits;
    traits.uniqueId = "camera.back";
    traits.position = DevicePosition::back;
    traits.formats = standardCaptureFormats(AutoFocusSystem::phaseDetection);
    traits.lowLightBoostSupported = true;
    return traits;
}

CaptureDeviceTraits frontCameraTraits() {
    CaptureDeviceTraits traits;
    traits.uniqueId = "camera.front";
    traits.position = DevicePosition::front;
    traits.formats = standardCaptureFormats(AutoFocusSystem::contrastDetection);
    traits.focusModes = 0b011;
    traits.autoFocusRangeRestrictionSupported = false;
    traits.hasTorch = false;
    traits.hasFlash = false;
    return traits;
}

std::shared_ptr<CaptureDevice> CaptureDevice::create(CaptureDeviceTraits traits, const KbClock& clock) {
    // At least one format is needed, because the constructor reads the first one and later calls
    // index the list without checking.
    if (traits.formats.empty())
        return nullptr;
    return std::shared_ptr<CaptureDevice>(new CaptureDevice(std::move(traits), clock));
}

// The initialisers read traits_ and not the argument, which has been moved from by then, so
// traits_ must stay declared before the members built from it. Frame durations start from the
// first range of the first format, or as a default MediaTime when it has no ranges.
CaptureDevice::CaptureDevice(CaptureDeviceTraits traits, const KbClock& clock)
    : traits_(std::move(traits)), clock_(clock),
      completions_(DispatchQueue::createSerial("platform.capture-device." + traits_.uniqueId)),
      minFrameDuration_(traits_.formats[0].frameRateRanges.empty() ? MediaTime()
                                                                   : traits_.formats[0].frameRateRanges[0].minFrameDuration),
      maxFrameDuration_(traits_.formats[0].frameRateRanges.empty() ? MediaTime()
                                                                   : traits_.formats[0].frameRateRanges[0].maxFrameDuration) {}

CaptureDevice::~CaptureDevice() {
    completions_->shutdown();
}

// Locks are counted: a second one succeeds while the first is held, and the device stays
// configurable until both are released. Each success therefore needs its own unlock. A refusal
// leaves the count as it was.
bool CaptureDevice::lockForConfiguration(PlatformError* error) {
    std::lock_guard lock(mutex_);
    if (refusesLock_) {
        if (error)
            *error = {"korvane.platform.capture", -11852, "The camera is in use by another client."};
        return false;
    }
    ++locks_;
    return true;
}

void CaptureDevice::unlockForConfiguration() {
    std::lock_guard lock(mutex_);
    // An unlock too many is ignored, so the count cannot go below zero and spoil the next lock.
    if (locks_ > 0)
        --locks_;
}

bool CaptureDevice::isLockedForConfiguration() const {
    std::lock_guard lock(mutex_);
    return locks_ > 0;
}

void CaptureDevice::setRefusesConfigurationLock(bool refuses) {
    std::lock_guard lock(mutex_);
    // Affects later lock attempts only; a lock already held stays valid.
    refusesLock_ = refuses;
}

bool CaptureDevice::configurable() const {
    // Does not take the mutex itself, so the caller must hold it.
    return locks_ > 0;
}

void CaptureDevice::complete(const TimeCompletion& completion) {
    if (!completion)
        return;
    // The time is read here and not when the queue gets round to the block, so a busy queue does
    // not shift it. The block captures the completion and the time but not the device.
    const MediaTime syncTime = hostTimeNow(clock_);
    completions_->async([completion, syncTime] { completion(syncTime); });
}

CaptureFormat CaptureDevice::activeFormat() const {
    std::lock_guard lock(mutex_);
    return traits_.formats[activeFormat_];
}

bool CaptureDevice::setActiveFormat(const CaptureFormat& format) {
    {
        // The mutex is held for the check alone, because activateFormat takes it again.
        std::lock_guard lock(mutex_);
        if (!configurable())
            return false;
    }
    return activateFormat(format);
}

// Switches to the first format in the traits equal to the given one, and fails without changing
// anything when there is none. It does not ask for a configuration lock; setActiveFormat does that
// before calling it.
bool CaptureDevice::activateFormat(const CaptureFormat& format) {
    double zoom = zoom_.get();
    {
        std::lock_guard lock(mutex_);
        size_t index = 0;
        while (index < traits_.formats.size() && !(traits_.formats[index] == format))
            ++index;
        if (index == traits_.formats.size())
            return false;
        activeFormat_ = index;
        const auto& ranges = format.frameRateRanges;
        // Frame durations chosen for the previous format are dropped in favour of the new format's
        // defaults.
        minFrameDuration_ = ranges.empty() ? MediaTime() : ranges[0].minFrameDuration;
        maxFrameDuration_ = ranges.empty() ? MediaTime() : ranges[0].maxFrameDuration;
        // A zoom of 6 is lowered to 4 when the new format allows 4, while a zoom of 3 stays. The
        // new value is set after the mutex is released, so anything that runs as a result can call
        // this device.
        if (zoom <= format.videoMaxZoomFactor)
            return true;
        zoom = format.videoMaxZoomFactor;
    }
    zoom_.set(zoom);
    return true;
}

MediaTime CaptureDevice::activeVideoMinFrameDuration() const {
    std::lock_guard lock(mutex_);
    return minFrameDuration_;
}

MediaTime CaptureDevice::activeVideoMaxFrameDuration() const {
    std::lock_guard lock(mutex_);
    return maxFrameDuration_;
}

bool CaptureDevice::setActiveVideoMinFrameDuration(const MediaTime& duration) {
    std::lock_guard lock(mutex_);
    if (!configurable())
        return false;
    const auto& ranges = traits_.formats[activeFormat_].frameRateRanges;
    // An invalid time asks for the active format's default, which is taken from its first range.
    if (!duration.isValid()) {
        minFrameDuration_ = ranges.empty() ? MediaTime() : ranges[0].minFrameDuration;
        return true;
    }
    // The duration may lie in any of the active format's ranges, not just the first.
    for (const FrameRateRange& range : ranges)
        if (range.contains(duration)) {
            minFrameDuration_ = duration;
            return true;
        }
    return false;
}

bool CaptureDevice::setActiveVideoMaxFrameDuration(const MediaTime& duration) {
    std::lock_guard lock(mutex_);
    if (!configurable())
        return false;
    const auto& ranges = traits_.formats[activeFormat_].frameRateRanges;
    // As for the minimum, an invalid time brings back the default.
    if (!duration.isValid()) {
        maxFrameDuration_ = ranges.empty() ? MediaTime() : ranges[0].maxFrameDuration;
        return true;
    }
    for (const FrameRateRange& range : ranges)
        if (range.contains(duration)) {
            maxFrameDuration_ = duration;
            return true;
        }
    return false;
}

FocusMode CaptureDevice::focusMode() const {
    std::lock_guard lock(mutex_);
    return focusMode_;
}

bool CaptureDevice::setFocusMode(FocusMode mode) {
    std::lock_guard lock(mutex_);
    if (!configurable() || !isFocusModeSupported(mode))
        return false;
    focusMode_ = mode;
    return true;
}

Point CaptureDevice::focusPointOfInterest() const {
    std::lock_guard lock(mutex_);
    return focusPoint_;
}

bool CaptureDevice::setFocusPointOfInterest(Point point) {
    std::lock_guard lock(mutex_);
    if (!configurable() || !traits_.focusPointOfInterestSupported || !inUnitSquare(point))
        return false;
    focusPoint_ = point;
    return true;
}

AutoFocusRangeRestriction CaptureDevice::autoFocusRangeRestriction() const {
    std::lock_guard lock(mutex_);
    return rangeRestriction_;
}

bool CaptureDevice::setAutoFocusRangeRestriction(AutoFocusRangeRestriction restriction) {
    std::lock_guard lock(mutex_);
    if (!configurable() || !traits_.autoFocusRangeRestrictionSupported)
        return false;
    rangeRestriction_ = restriction;
    return true;
}

float CaptureDevice::lensPosition() const {
    std::lock_guard lock(mutex_);
    return lensPosition_;
}

bool CaptureDevice::setFocusModeLocked(float lensPosition, TimeCompletion completion) {
    {
        std::lock_guard lock(mutex_);
        // The range test is written as a negation so that NaN is refused as well; testing for
        // below 0 or above 1 would let it through.
        if (!configurable() || !isFocusModeSupported(FocusMode::locked) || !(lensPosition >= 0 && lensPosition <= 1))
            return false;
        focusMode_ = FocusMode::locked;
        lensPosition_ = lensPosition;
    }
    // Called after the mutex is released and only on success, so a refused call never reaches its
    // completion.
    complete(completion);
    return true;
}

bool CaptureDevice::isAdjustingFocus() const {
    std::lock_guard lock(mutex_);
    return adjustingFocus_;
}

ExposureMode CaptureDevice::exposureMode() const {
    std::lock_guard lock(mutex_);
    return exposureMode_;
}

bool CaptureDevice::setExposureMode(ExposureMode mode) {
    std::lock_guard lock(mutex_);
    // Custom exposure is entered only with its duration and ISO.
    if (!configurable() || !isExposureModeSupported(mode) || mode == ExposureMode::custom)
        return false;
    exposureMode_ = mode;
    return true;
}

Point CaptureDevice::exposurePointOfInterest() const {
    std::lock_guard lock(mutex_);
    return exposurePoint_;
}

bool CaptureDevice::setExposurePointOfInterest(Point point) {
    std::lock_guard lock(mutex_);
    if (!configurable() || !traits_.exposurePointOfInterestSupported || !inUnitSquare(point))
        return false;
    exposurePoint_ = point;
    return true;
}

float CaptureDevice::exposureTargetBias() const {
    std::lock_guard lock(mutex_);
    return targetBias_;
}

bool CaptureDevice::setExposureTargetBias(float bias, TimeCompletion completion) {
    {
        std::lock_guard lock(mutex_);
        // Both limits are allowed, and the negated form refuses NaN here too.
        if (!configurable() || !(bias >= traits_.minExposureTargetBias && bias <= traits_.maxExposureTargetBias))
            return false;
        targetBias_ = bias;
    }
    complete(completion);
    return true;
}

MediaTime CaptureDevice::exposureDuration() const {
    std::lock_guard lock(mutex_);
    return exposureDuration_;
}

float CaptureDevice::iso() const {
    std::lock_guard lock(mutex_);
    return iso_;
}

bool CaptureDevice::setExposureModeCustom(const MediaTime& duration, float iso, TimeCompletion completion) {
    {
        std::lock_guard lock(mutex_);
        const CaptureFormat& format = traits_.formats[activeFormat_];
        // The special values for the current duration and the current ISO mean that this setting
        // is to be kept. They are recognised before the range checks, which are meant for real
        // values.
        const bool keepDuration = duration == currentExposureDuration();
        const bool durationFits = duration >= format.minExposureDuration && duration <= format.maxExposureDuration;
        const bool isoFits = iso == currentISO || (iso >= format.minISO && iso <= format.maxISO);
        // Everything is checked before anything is stored, so a refused call leaves the mode,
        // duration and ISO as they were.
        if (!configurable() || !isExposureModeSupported(ExposureMode::custom) || !(keepDuration || durationFits) ||
            !isoFits)
            return false;
        exposureMode_ = ExposureMode::custom;
        if (!keepDuration)
            exposureDuration_ = duration;
        if (iso != currentISO)
            iso_ = iso;
    }
    complete(completion);
    return true;
}

bool CaptureDevice::isAdjustingExposure() const {
    std::lock_guard lock(mutex_);
    return adjustingExposure_;
}

WhiteBalanceMode CaptureDevice::whiteBalanceMode() const {
    std::lock_guard lock(mutex_);
    return whiteBalanceMode_;
}

bool CaptureDevice::setWhiteBalanceMode(WhiteBalanceMode mode) {
    std::lock_guard lock(mutex_);
    if (!configurable() || !isWhiteBalanceModeSupported(mode))
        return false;
    whiteBalanceMode_ = mode;
    return true;
}

bool CaptureDevice::isAdjustingWhiteBalance() const {
    std::lock_guard lock(mutex_);
    return adjustingWhiteBalance_;
}

TorchMode CaptureDevice::torchMode() const {
    std::lock_guard lock(mutex_);
    return torchMode_;
}

float CaptureDevice::torchLevel() const {
    std::lock_guard lock(mutex_);
    return torchLevel_;
}

// Expects its callers to have checked the configuration lock and the torch. Off always stores
// level 0, whatever level was passed, and every other mode counts as shining.
void CaptureDevice::setTorch(TorchMode mode, float level) {
    bool shines;
    {
        std::lock_guard lock(mutex_);
        torchMode_ = mode;
        torchLevel_ = mode == TorchMode::off ? 0 : level;
        shines = mode != TorchMode::off;
    }
    // Set only when it changes, so a new level or a switch between two shining modes does not set
    // it again. This happens outside the mutex, as with the zoom.
    if (torchActive_.get() != shines)
        torchActive_.set(shines);
}

bool CaptureDevice::setTorchMode(TorchMode mode) {
    {
        std::lock_guard lock(mutex_);
        if (!configurable() || !traits_.hasTorch)
            return false;
    }
    setTorch(mode, 1);
    return true;
}

bool CaptureDevice::setTorchModeOnWithLevel(float level, PlatformError* error) {
    // Level 0 is refused, as switching off goes through setTorchMode. The result also chooses the
    // error text below: when the level fits, the lock or the torch is what was lacking.
    const bool levelFits = level == maxAvailableTorchLevel || (level > 0 && level <= 1);
    {
        std::lock_guard lock(mutex_);
        if (!configurable() || !traits_.hasTorch || !levelFits) {
            if (error)
                *error = {"korvane.platform.capture", -11800,
                          levelFits ? "The torch cannot be switched on now." : "The torch level must lie in (0, 1]."};
            return false;
        }
    }
    // The special maximum value is replaced by 1 before it is stored, so torchLevel reports a real
    // level.
    setTorch(TorchMode::on, level == maxAvailableTorchLevel ? 1.0f : level);
    return true;
}

bool CaptureDevice::setVideoZoomFactor(double factor) {
    {
        std::lock_guard lock(mutex_);
        // A factor beyond the active format's limit is refused and not lowered to it, unlike when
        // the format changes.
        if (!configurable() || !(factor >= 1 && factor <= traits_.formats[activeFormat_].videoMaxZoomFactor))
            return false;
    }
    zoom_.set(factor);
    return true;
}

bool CaptureDevice::automaticallyEnablesLowLightBoostWhenAvailable() const {
    std::lock_guard lock(mutex_);
    return lowLightBoost_;
}

bool CaptureDevice::setAutomaticallyEnablesLowLightBoostWhenAvailable(bool enabled) {
    std::lock_guard lock(mutex_);
    if (!configurable() || !traits_.lowLightBoostSupported)
        return false;
    lowLightBoost_ = enabled;
    return true;
}

void CaptureDevice::simulateAdjusting(bool focus, bool exposure, bool whiteBalance) {
    // Needs no configuration lock. The three flags change under one hold of the mutex, and no
    // setting above touches them.
    std::lock_guard lock(mutex_);
    adjustingFocus_ = focus;
    adjustingExposure_ = exposure;
    adjustingWhiteBalance_ = whiteBalance;
}

CaptureConfigurationLock::CaptureConfigurationLock(std::shared_ptr<CaptureDevice> device) {
    // The device is kept only if the lock was obtained. For a null device or a refused lock the
    // member stays empty, and the destructor then has nothing to undo.
    if (device && device->lockForConfiguration())
        device_ = std::move(device);
}

CaptureConfigurationLock::~CaptureConfigurationLock() {
    // Releases just the lock taken in the constructor; the shared pointer has kept the device
    // alive until now.
    if (device_)
        device_->unlockForConfiguration();
}

} // namespace korvane::platform
