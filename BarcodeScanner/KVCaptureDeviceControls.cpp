// Focus, exposure, white balance, torch and zoom of the capture device.
#include "BarcodeScanner/KVCameraConfigurationLock.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "platform/Application.h"

#include <algorithm>

using korvane::platform::AutoFocusRangeRestriction;
using korvane::platform::CaptureDevice;
using korvane::platform::ExposureMode;
using korvane::platform::FocusMode;
using korvane::platform::MediaTime;
using korvane::platform::Point;
using korvane::platform::TorchMode;
using korvane::platform::WhiteBalanceMode;

namespace {

constexpr float kDefaultRefocusInterval = 1.5f;
constexpr double kMaxZoomFactor = 4.0;
constexpr int32_t kNanosecondsTimescale = 1000000000;
constexpr int32_t kMicrosecondsTimescale = 1000000;

// Keeps a requested duration within what the format can do: with limits of 1 ms and 100 ms, a wish
// for 250 ms becomes 100 ms.
MediaTime clampedDuration(const MediaTime& duration, const korvane::platform::CaptureFormat& format) {
    return std::clamp(duration, format.minExposureDuration, format.maxExposureDuration);
}

} // namespace

// Describes the camera in the terms the focus state machine plans with. Without a camera the
// ranges and the refocus interval are still filled in, while focus_modes and supports_focus_point
// stay 0 from the value initialisation.
KvCameraCapabilities KVCaptureDevice::cameraCapabilities(int lensControl, const Json::Value& options) const {
    KvCameraCapabilities capabilities{};
    capabilities.automatic_focus_range = KV_FOCUS_RANGE_NEAR;
    capabilities.tap_focus_range = KV_FOCUS_RANGE_FAR;
    // The isObject test has to come first: looking up a member by name on a JSON value such as a
    // number or an array is an error in JsonCpp, not a missing entry.
    capabilities.refocus_interval = options.isObject() && options["interval"].isNumeric()
                                        ? options["interval"].asFloat()
                                        : kDefaultRefocusInterval;
    if (!device_)
        return capabilities;
    capabilities.supports_focus_point = device_->traits().focusPointOfInterestSupported ? 1 : 0;
    if (device_->isFocusModeSupported(FocusMode::autoFocus))
        capabilities.focus_modes |= KV_FOCUS_MODE_SINGLE;
    const auto format = activeVideoFormat();
    const bool phaseDetection = format && format->autoFocusSystem == korvane::platform::AutoFocusSystem::phaseDetection;
    // Single-shot lens control never gets continuous focus, even if the camera has it. The default
    // control gets it only when the active format focuses by phase detection; the other lens
    // controls need just the camera's support. The default control on a contrast-detection format
    // is thus left with KV_FOCUS_MODE_SINGLE at most.
    if (device_->isFocusModeSupported(FocusMode::continuousAutoFocus) && lensControl != KBSLensControlSingleShot &&
        (lensControl != KBSLensControlDefault || phaseDetection))
        capabilities.focus_modes |= KV_FOCUS_MODE_CONTINUOUS;
    return capabilities;
}

// Sets the range of automatic focus only; taps are made unrestricted whichever range is chosen.
// Unknown values leave the state machine as it was. The range reaches the camera with the next
// request that handleFocusEvent carries out.
void KVCaptureDevice::setWorkingRange(int workingRange) {
    if (workingRange != KBSWorkingRangeStandard && workingRange != KBSWorkingRangeLong)
        return;
    std::lock_guard lock(mutex_);
    if (!focusStateMachine_)
        return;
    const int32_t automatic = workingRange == KBSWorkingRangeLong ? KV_FOCUS_RANGE_FAR : KV_FOCUS_RANGE_NEAR;
    kv_focus_state_machine_set_focus_range(focusStateMachine_, automatic, KV_FOCUS_RANGE_UNRESTRICTED);
}

// Asks the state machine for its next step and carries it out under one hold of the lock.
// handleFocusEvent and the methods it calls lock mutex_ again, which works only because the mutex
// is recursive.
void KVCaptureDevice::takeFocusRequest() {
    std::lock_guard lock(mutex_);
    if (focusControl_ == 0 && focusStateMachine_)
        handleFocusEvent(kv_focus_state_machine_update(focusStateMachine_));
}

void KVCaptureDevice::handleFocusEvent(const KvFocusRequest& request) {
    if (request.action == KV_FOCUS_ACTION_NONE)
        return;
    // The range goes in before the focus call so that the run it starts already searches the right
    // distances. Only NEAR restricts the camera; FAR and UNRESTRICTED both lift the restriction.
    setAutoFocusNearRangeRestriction(request.range == KV_FOCUS_RANGE_NEAR);
    const KvPointF centre = kv_rectangle_f_get_center(request.area);
    if (request.action == KV_FOCUS_ACTION_FOCUS_ONCE) {
        autoFocusAtPoint({centre.x, centre.y});
        return;
    }
    std::lock_guard lock(mutex_);
    // With onlyFocusByTapping_ set, continuous requests are dropped here, but a FOCUS_ONCE request
    // has already been served above.
    if (request.action == KV_FOCUS_ACTION_CONTINUOUS && !onlyFocusByTapping_)
        continuousAutoFocus();
}

// The state machine hears of the tap even while focusControl_ suspends its requests;
// takeFocusRequest then sends nothing to the camera. Holding the lock over both calls keeps
// another thread from taking the tap's request in between.
void KVCaptureDevice::userTappedFocusPoint(Point point) {
    std::lock_guard lock(mutex_);
    if (!focusStateMachine_)
        return;
    kv_focus_state_machine_manual_focus_at_point(focusStateMachine_,
                                                 KvPointF{static_cast<float>(point.x), static_cast<float>(point.y)});
    takeFocusRequest();
}

bool KVCaptureDevice::autoFocusAtPoint(Point point) {
    std::lock_guard lock(mutex_);
    return device_ && lensControl_ && lensControl_->autoFocusDevice(device_, point);
}

void KVCaptureDevice::continuousAutoFocus() {
    std::lock_guard lock(mutex_);
    if (device_ && lensControl_)
        lensControl_->continuousAutoFocusDevice(device_);
}

void KVCaptureDevice::setAutoFocusNearRangeRestriction(bool near) {
    if (!device_ || !device_->traits().autoFocusRangeRestrictionSupported)
        return;
    KVCameraConfigurationLock lock(device_);
    if (lock)
        device_->setAutoFocusRangeRestriction(near ? AutoFocusRangeRestriction::nearRange : AutoFocusRangeRestriction::none);
}

// Returns 2 for continuous focus, 1 for single focus and 0 for neither or no camera. Continuous
// wins when the camera supports both.
int KVCaptureDevice::primaryFocusMode() const {
    if (!device_)
        return 0;
    if (device_->isFocusModeSupported(FocusMode::continuousAutoFocus))
        return 2;
    return device_->isFocusModeSupported(FocusMode::autoFocus) ? 1 : 0;
}

bool KVCaptureDevice::hasAutoFocus() const {
    return device_ && device_->isFocusModeSupported(FocusMode::autoFocus);
}

bool KVCaptureDevice::adjustingFocus() const {
    return device_ && device_->isAdjustingFocus();
}

void KVCaptureDevice::disableAutoFocus() {
    KVCameraConfigurationLock lock(device_);
    if (lock && device_->isFocusModeSupported(FocusMode::locked))
        device_->setFocusMode(FocusMode::locked);
}

// Starts continuous focus afresh only if the camera is already in that mode, so a locked lens or a
// single focus run is not overridden.
void KVCaptureDevice::resumeScanning() {
    if (device_ && device_->focusMode() == FocusMode::continuousAutoFocus)
        continuousAutoFocus();
}

bool KVCaptureDevice::setLensPosition(float lensPosition, std::function<void(const MediaTime&)> completion) {
    KVCameraConfigurationLock lock(device_);
    if (!lock || !device_->isFocusModeSupported(FocusMode::locked))
        return false;
    CaptureDevice::TimeCompletion handler;
    if (completion) {
        // The handler holds copies of the session pointer and the clock pointer instead of this,
        // so it does not depend on the capture device still existing when the lens arrives.
        // Without a session there is no master clock to convert from, and the time is passed on as
        // it came.
        handler = [completion = std::move(completion), session = session_, hostClock = hostClock_](const MediaTime& syncTime) {
            completion(session ? korvane::platform::convertClockTime(syncTime, session->masterClock(), *hostClock) : syncTime);
        };
    }
    return device_->setFocusModeLocked(lensPosition, std::move(handler));
}

// Refused while manual exposure control is on, since switching the camera to an automatic mode
// would override the custom duration and ISO. The flag is read in its own short scope, so mutex_
// is not held while the camera is configured.
bool KVCaptureDevice::exposureAtPoint(Point point) {
    {
        std::lock_guard lock(mutex_);
        if (manualExposureControlEnabled_)
            return false;
    }
    if (!device_ || !device_->traits().exposurePointOfInterestSupported ||
        !device_->isExposureModeSupported(ExposureMode::autoExpose))
        return false;
    KVCameraConfigurationLock lock(device_);
    if (!lock)
        return false;
    // The point is set before the mode, so that the metering run started by the mode uses the new
    // point.
    device_->setExposurePointOfInterest(point);
    device_->setExposureMode(ExposureMode::autoExpose);
    return true;
}

bool KVCaptureDevice::continuousExposureAtPoint(Point point) {
    {
        std::lock_guard lock(mutex_);
        if (manualExposureControlEnabled_)
            return false;
    }
    if (!device_ || !device_->traits().exposurePointOfInterestSupported ||
        !device_->isExposureModeSupported(ExposureMode::continuousAutoExposure))
        return false;
    KVCameraConfigurationLock lock(device_);
    if (!lock)
        return false;
    device_->setExposurePointOfInterest(point);
    device_->setExposureMode(ExposureMode::continuousAutoExposure);
    return true;
}

void KVCaptureDevice::continuousExposure() {
    {
        std::lock_guard lock(mutex_);
        if (manualExposureControlEnabled_)
            return;
    }
    KVCameraConfigurationLock lock(device_);
    if (lock && device_->isExposureModeSupported(ExposureMode::continuousAutoExposure))
        device_->setExposureMode(ExposureMode::continuousAutoExposure);
}

void KVCaptureDevice::disableExposure() {
    KVCameraConfigurationLock lock(device_);
    if (lock && device_->isExposureModeSupported(ExposureMode::locked))
        device_->setExposureMode(ExposureMode::locked);
}

bool KVCaptureDevice::adjustingExposure() const {
    return device_ && device_->isAdjustingExposure();
}

void KVCaptureDevice::setExposureTargetBias(float bias) {
    {
        std::lock_guard lock(mutex_);
        // The bias is remembered as asked for, before clamping and even if the camera cannot be
        // configured, because setManualAutoExposureEnabled(false) applies it again. With camera
        // limits of -2 to 2, a bias of 3 is stored as 3 and sent as 2.
        exposureTargetBias_ = bias;
    }
    KVCameraConfigurationLock lock(device_);
    if (!lock)
        return;
    const auto& traits = device_->traits();
    device_->setExposureTargetBias(std::clamp(bias, traits.minExposureTargetBias, traits.maxExposureTargetBias));
}

bool KVCaptureDevice::setISO(float iso) {
    KVCameraConfigurationLock lock(device_);
    if (!lock)
        return false;
    // Custom exposure takes duration and ISO together; the currentExposureDuration marker leaves
    // the duration as it is while the ISO changes. setExposure does the reverse with currentISO.
    device_->setExposureModeCustom(CaptureDevice::currentExposureDuration(), iso);
    return true;
}

bool KVCaptureDevice::setExposure(float seconds) {
    KVCameraConfigurationLock lock(device_);
    if (!lock)
        return false;
    // The nanosecond timescale keeps short exposures precise: 0.5 s becomes 500000000 units of
    // 1/1000000000 s.
    device_->setExposureModeCustom(MediaTime::fromSeconds(seconds, kNanosecondsTimescale), CaptureDevice::currentISO);
    return true;
}

// Only sets the flag. While it is set, exposureAtPoint, continuousExposureAtPoint and
// continuousExposure leave the camera alone; setISO, setExposure and disableExposure do not look
// at it.
void KVCaptureDevice::setManualExposureControlEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    manualExposureControlEnabled_ = enabled;
}

// Enabling creates the auto exposure once; enabling again keeps the existing one and only
// refreshes its display setting. Disabling drops it and gives exposure back to the camera, with
// the remembered bias and continuous metering at the centre.
void KVCaptureDevice::setManualAutoExposureEnabled(bool enabled) {
    float bias = 0;
    {
        std::lock_guard lock(mutex_);
        if (enabled && !autoExposure_ && device_) {
            autoExposure_ = std::make_shared<KVAutoExposure>(*device_, korvane::platform::Application::userInterfaceIdiom() ==
                                                                           korvane::platform::UserInterfaceIdiom::pad);
            // Lock order is mutex_ first, then completionTimeMutex_, as in
            // initManualAutoExposureControl. Nesting them the other way round elsewhere could
            // deadlock.
            std::lock_guard timeLock(completionTimeMutex_);
            exposureAndISOCompletionTime_ = MediaTime::positiveInfinity();
            autoExposureInitialized_ = false;
        }
        if (autoExposure_)
            autoExposure_->setOptimizeForScanFromDisplay(exposureControl_ == KBSExposureControlScanFromDisplay);
        if (enabled)
            return;
        autoExposure_.reset();
        // Must be cleared before the continuousExposureAtPoint call below, which returns without
        // effect while the flag is set.
        manualExposureControlEnabled_ = false;
        {
            std::lock_guard timeLock(completionTimeMutex_);
            exposureAndISOCompletionTime_ = MediaTime::positiveInfinity();
        }
        bias = exposureTargetBias_;
    }
    setExposureTargetBias(bias);
    continuousExposureAtPoint({0.5, 0.5});
}

void KVCaptureDevice::setExposureMeteringArea(const korvane::platform::Rect& area) {
    if (const auto exposure = autoExposure())
        exposure->setMeteringArea(area);
}

// Hands out a shared pointer, so a frame being processed can finish with its auto exposure even if
// setManualAutoExposureEnabled(false) drops the member meanwhile.
std::shared_ptr<KVAutoExposure> KVCaptureDevice::autoExposure() const {
    std::lock_guard lock(mutex_);
    return autoExposure_;
}

// Holds the device weakly: a completion still pending neither keeps the device alive nor touches
// it after its end.
CaptureDevice::TimeCompletion KVCaptureDevice::exposureCompletion() {
    return [weak = weak_from_this()](const MediaTime& syncTime) {
        if (const auto self = weak.lock())
            self->setExposureAndISOCompletionTime(syncTime);
    };
}

// Sends the auto exposure's starting duration and ISO to the camera, both clamped into the active
// format. From then on processManualExposureControl adjusts them frame by frame.
void KVCaptureDevice::initManualAutoExposureControl() {
    std::lock_guard lock(mutex_);
    if (!autoExposure_ || !device_)
        return;
    manualExposureControlEnabled_ = true;
    const auto format = activeVideoFormat();
    if (!format)
        return;
    const MediaTime duration =
        clampedDuration(MediaTime::fromSeconds(autoExposure_->exposureDuration(), kMicrosecondsTimescale), *format);
    {
        std::lock_guard timeLock(completionTimeMutex_);
        // Positive infinity means that the new values have not taken effect yet, so frames are not
        // measured until the completion stores a real time.
        exposureAndISOCompletionTime_ = MediaTime::positiveInfinity();
    }
    KVCameraConfigurationLock configuration(device_);
    if (!configuration)
        return;
    const float iso = std::clamp(autoExposure_->ISO(), format->minISO, format->maxISO);
    device_->setExposureModeCustom(duration, iso, exposureCompletion());
}

// One step of the exposure loop: measure a frame, compute new values, send them, then wait until
// they show in the frames. Measuring earlier would judge the new values by a picture taken with
// the old ones.
void KVCaptureDevice::processManualExposureControl(const korvane::platform::SampleBuffer& frame) {
    const std::shared_ptr<KVAutoExposure> exposure = autoExposure();
    if (!exposure)
        return;
    MediaTime completionTime;
    {
        std::lock_guard timeLock(completionTimeMutex_);
        completionTime = exposureAndISOCompletionTime_;
    }
    bool expected = true;
    // Takes the force flag and clears it in one atomic step, so one request forces one frame only.
    const bool forced = forceManualAEUpdate_.compare_exchange_strong(expected, false);
    // With a completion time of 10.00 s, a frame stamped 9.97 s is skipped and one stamped 10.00 s
    // or later is measured. A forced update skips this comparison.
    if (!forced && completionTime > frame.presentationTime)
        return;
    if (!exposure->updateExposureAndISO(frame))
        return;
    const auto format = activeVideoFormat();
    if (!format)
        return;
    const MediaTime duration =
        clampedDuration(MediaTime::fromSeconds(exposure->exposureDuration(), kNanosecondsTimescale), *format);
    {
        std::lock_guard timeLock(completionTimeMutex_);
        // Reset before the new values are sent, not after: the completion may run on another
        // thread at once, and a later reset would wipe out the time it stored.
        exposureAndISOCompletionTime_ = MediaTime::positiveInfinity();
    }
    KVCameraConfigurationLock configuration(device_);
    if (configuration)
        device_->setExposureModeCustom(duration, exposure->ISO(), exposureCompletion());
}

void KVCaptureDevice::setExposureAndISOCompletionTime(const MediaTime& syncTime) {
    // An invalid time cannot be compared with frames, and the stored time would stay at infinity.
    // The flag lets the next frame through instead.
    if (!syncTime.isValid()) {
        forceManualAEUpdate_ = true;
        return;
    }
    const std::shared_ptr<KVAutoExposure> exposure = autoExposure();
    // A completion that arrives after the auto exposure was dropped is ignored. autoExposure()
    // takes and releases mutex_ before the time lock is taken, which keeps the lock order.
    if (!exposure || !session_)
        return;
    std::lock_guard timeLock(completionTimeMutex_);
    // The sync time comes on the session's master clock and is moved to the host clock before
    // processManualExposureControl compares it with the frames' presentation times.
    exposureAndISOCompletionTime_ = korvane::platform::convertClockTime(syncTime, session_->masterClock(), *hostClock_);
}

void KVCaptureDevice::continuousWhiteBalance() {
    KVCameraConfigurationLock lock(device_);
    if (lock && device_->isWhiteBalanceModeSupported(WhiteBalanceMode::continuousAutoWhiteBalance))
        device_->setWhiteBalanceMode(WhiteBalanceMode::continuousAutoWhiteBalance);
}

void KVCaptureDevice::whiteBalance() {
    KVCameraConfigurationLock lock(device_);
    if (lock && device_->isWhiteBalanceModeSupported(WhiteBalanceMode::autoWhiteBalance))
        device_->setWhiteBalanceMode(WhiteBalanceMode::autoWhiteBalance);
}

bool KVCaptureDevice::adjustingWhiteBalance() const {
    return device_ && device_->isAdjustingWhiteBalance();
}

bool KVCaptureDevice::hasTorch() const {
    return device_ && device_->hasTorch();
}

bool KVCaptureDevice::hasFlash() const {
    return device_ && device_->hasFlash();
}

// The state the torch is meant to be in, 1 for on and 0 for off, not the lamp's momentary state:
// it stays 1 through the dark phases of a flicker.
int KVCaptureDevice::torchMode() const {
    std::lock_guard lock(mutex_);
    return torchMode_;
}

float KVCaptureDevice::torchBrightness() const {
    std::lock_guard lock(mutex_);
    return torchBrightness_;
}

bool KVCaptureDevice::switchTorchOn() {
    std::lock_guard lock(mutex_);
    // The platform refuses level 0: a torch set to no brightness stays off.
    if (torchBrightness_ <= 0)
        return false;
    KVCameraConfigurationLock configuration(device_);
    return configuration && device_->setTorchModeOnWithLevel(torchBrightness_);
}

void KVCaptureDevice::startTorch(SuccessHandler handler) {
    const auto report = [&handler](bool success) {
        if (handler)
            handler(success);
    };
    if (!isRunning()) {
        std::lock_guard lock(mutex_);
        startTorchOnSessionStart_ = true;
        // Keeps the handler until the session starts; a further start before then replaces it.
        startTorchHandler_ = std::move(handler);
        return;
    }
    if (!hasTorch() || !hasFlash())
        return report(false);
    bool on = false;
    bool flicker = false;
    {
        std::lock_guard lock(mutex_);
        // Both the remembered and the real state must be on to count as already lit. If the
        // camera's torch is off while torchMode_ is 1, as in a dark flicker phase, it is switched
        // on again and any flicker starts over.
        if (torchMode_ == 1 && device_->torchMode() == TorchMode::on) {
            on = true;
        } else {
            KVCameraConfigurationLock configuration(device_);
            if (configuration) {
                switchTorchOn();
                // Success is read back from the camera, not taken from switchTorchOn's result, so
                // torchMode_ follows what the lamp really does.
                on = device_->torchMode() == TorchMode::on;
                torchMode_ = on ? 1 : 0;
                flicker = torchFlickerSettings_.enabled;
            }
        }
    }
    // Done after the lock is released. If the torch did not come on, torchMode_ is 0 and the
    // flicker ends at its first timer.
    if (flicker)
        startTorchFlicker();
    report(on);
}

void KVCaptureDevice::stopTorch(SuccessHandler handler) {
    const auto report = [&handler](bool success) {
        if (handler)
            handler(success);
    };
    if (!hasTorch() || !hasFlash())
        return report(false);
    bool off = false;
    {
        std::lock_guard lock(mutex_);
        // A torch already off counts as success, and the camera is not touched.
        if (torchMode_ == 0)
            return report(true);
        KVCameraConfigurationLock configuration(device_);
        if (!configuration)
            return report(false);
        // Makes the timers of a running flicker stale; without it, a pending one could go on after
        // a quick restart of the torch.
        ++currentTorchFlickerId_;
        device_->setTorchMode(TorchMode::off);
        off = device_->torchMode() == TorchMode::off;
        torchMode_ = off ? 0 : 1;
    }
    report(off);
}

void KVCaptureDevice::setTorchBrightness(float brightness) {
    cameraQueue()->async([weak = weak_from_this(), brightness] {
        const auto self = weak.lock();
        if (!self)
            return;
        // Examples: 1.5 becomes 1, 0.4 stays, -0.2 becomes 0. NaN also becomes 0, as it fails the
        // comparison.
        const float level = brightness > 0 ? std::min(brightness, 1.0f) : 0.0f;
        bool on = false;
        {
            std::lock_guard lock(self->mutex_);
            // Stored even while the torch is off, so the next start uses it.
            self->torchBrightness_ = level;
            on = self->torchMode_ == 1;
        }
        if (!on)
            return;
        if (level > 0)
            self->switchTorchOn();
        else
            self->stopTorch();
    });
}

void KVCaptureDevice::startTorchFlicker() {
    {
        std::lock_guard lock(mutex_);
        if (!torchFlickerSettings_.enabled)
            return;
    }
    // The new id outdates the timers of an earlier flicker, so two never run side by side.
    torchFlicker(++currentTorchFlickerId_);
}

// Checked each time a flicker timer fires: the flicker must still be the current one, enabled, and
// the torch meant to be on.
bool KVCaptureDevice::flickerContinues(int32_t flickerId) const {
    std::lock_guard lock(mutex_);
    return currentTorchFlickerId_ == flickerId && torchFlickerSettings_.enabled && torchMode_ == 1;
}

void KVCaptureDevice::torchFlicker(int32_t flickerId) {
    float onDuration = 0;
    {
        std::lock_guard lock(mutex_);
        onDuration = torchFlickerSettings_.onDuration;
    }
    timers()->after(onDuration, cameraQueue(), [weak = weak_from_this(), flickerId] {
        const auto self = weak.lock();
        if (!self || !self->flickerContinues(flickerId))
            return;
        {
            KVCameraConfigurationLock configuration(self->device_);
            if (configuration)
                self->device_->setTorchMode(TorchMode::off);
        }
        float offDuration = 0;
        {
            std::lock_guard lock(self->mutex_);
            offDuration = self->torchFlickerSettings_.offDuration;
        }
        timers()->after(offDuration, cameraQueue(), [weak, flickerId] {
            const auto self = weak.lock();
            if (!self || !self->flickerContinues(flickerId))
                return;
            self->switchTorchOn();
            self->torchFlicker(flickerId);
        });
    });
}

// The format's own limit, but no more than 4; without an active format 1, which means no zoom.
double KVCaptureDevice::maxZoomFactor() const {
    const auto format = activeVideoFormat();
    return format ? std::min(format->videoMaxZoomFactor, kMaxZoomFactor) : 1.0;
}

bool KVCaptureDevice::setRelativeZoom(float relative) {
    KVCameraConfigurationLock lock(device_);
    if (!lock)
        return false;
    // Maps 0..1 evenly onto 1..maxZoomFactor(), clamping values outside. With a maximum of 4, 0.5
    // gives 0.5 * 3 + 1 = 2.5, and 2 is treated as 1 and gives 4.
    const double factor = std::clamp(static_cast<double>(relative), 0.0, 1.0) * (maxZoomFactor() - 1) + 1;
    device_->setVideoZoomFactor(factor);
    return true;
}
