/*
 * Runs one camera's capture session and passes its frames to a delegate. Devices are cached by
 * facing direction in a process-wide store and share one serial camera queue. A lookup
 * reconfigures a cached device or builds input, output and session; acquiring then applies format,
 * frame rate, exposure and lens settings, in that order. Each frame first reports focus changes,
 * then goes through the lens control, and reaches the delegate only if it is usable and a frame
 * was requested. Settings and delegate are guarded by mutex_, which is taken again in nested
 * calls.
 */
#include "BarcodeScanner/KVCaptureDevice.h"

#include "BarcodeScanner/KVBuiltInLensControl.h"
#include "BarcodeScanner/KVCameraConfigurationLock.h"
#include "BarcodeScanner/KVJumpBetweenLensPositions.h"
#include "BarcodeScanner/KVOscillateLensPosition.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "BarcodeScanner/KvFixedPositionLensControl.h"
#include "platform/Application.h"
#include "platform/CaptureDiscovery.h"

#include <algorithm>
#include <array>
#include <cmath>

using korvane::platform::CaptureDeviceInput;
using korvane::platform::CaptureDiscovery;
using korvane::platform::CaptureFormat;
using korvane::platform::CaptureSession;
using korvane::platform::DispatchQueue;
using korvane::platform::DispatchTimers;
using korvane::platform::DevicePosition;
using korvane::platform::MediaTime;
using korvane::platform::NotificationCenter;
using korvane::platform::PixelBuffer;

namespace {

constexpr const char* kCameraQueueLabel = "com.korvane.barcodscanner.camera-queue";
// Models whose torch is too dim at the usual level.
constexpr std::array kBrightTorchModels{"iPhone9,1", "iPhone9,3", "iPhone10,4", "iPhone10,1"};
// Used for an exact match of the model string, in place of the 0.1 below; a torch brightness of 0
// or more in the camera settings replaces either.
constexpr float kBrightTorchLevel = 0.25f;
constexpr float kTorchLevel = 0.1f;
// Shortest frame duration, in milliseconds, until a target frame rate is set.
constexpr int64_t kPadMinFrameMilliseconds = 67;
constexpr int64_t kPhoneMinFrameMilliseconds = 34;
constexpr float kLowestTargetFrameRate = 1;
constexpr float kHighestTargetFrameRate = 1000;

// State common to the capture devices, guarded by its one mutex. The devices vector owns its
// entries, so a cached device lives on after its last user lets go.
struct Shared {
    std::mutex mutex;
    std::shared_ptr<DispatchQueue> cameraQueue;
    std::vector<std::shared_ptr<KVCaptureDevice>> devices;
    std::shared_ptr<DispatchTimers> timers;
};

// Allocated once and never destroyed, so the store is still valid for code that runs during static
// destruction at exit.
Shared& shared() {
    static Shared& s = *new Shared;
    return s;
}

} // namespace

std::shared_ptr<DispatchTimers> KVCaptureDevice::timers() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.timers)
        s.timers = std::make_shared<DispatchTimers>(kbSteadyClock(), DispatchTimers::Firing::byOwnThread);
    return s.timers;
}

namespace {

bool isPad() {
    return korvane::platform::Application::userInterfaceIdiom() == korvane::platform::UserInterfaceIdiom::pad;
}

// Falls back to the default camera, so a device cached as front-facing may be using another one.
std::shared_ptr<korvane::platform::CaptureDevice> frontFacingCameraIfAvailable() {
    if (auto front = CaptureDiscovery::videoDevice(DevicePosition::front))
        return front;
    return CaptureDiscovery::defaultVideoDevice();
}

MediaTime milliseconds(int64_t value) {
    return MediaTime::make(value, 1000);
}

// An unlisted value gets the built-in control, so the result is never null. The options go to the
// three other kinds only.
std::shared_ptr<KVLensControl> makeLensControl(int lensControl, const Json::Value& options, const KbClock& clock) {
    switch (lensControl) {
    case KBSLensControlOscillate:
        return std::make_shared<KVOscillateLensPosition>(options, clock);
    case KBSLensControlFixedPosition:
        return std::make_shared<KvFixedPositionLensControl>(options);
    case KBSLensControlJumpBetweenPositions:
        return std::make_shared<KVJumpBetweenLensPositions>(options, clock);
    default:
        return std::make_shared<KVBuiltInLensControl>();
    }
}

} // namespace

std::shared_ptr<DispatchQueue> KVCaptureDevice::cameraQueue() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.cameraQueue)
        s.cameraQueue = DispatchQueue::createSerial(kCameraQueueLabel);
    return s.cameraQueue;
}

// Affects later calls of timers(); whoever already holds the former object keeps it. After a null
// argument the next timers() call creates a new one.
void KVCaptureDevice::setTimers(std::shared_ptr<DispatchTimers> timers) {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.timers = std::move(timers);
}

// The contents are swapped into locals that outlive the inner scope, so the device destructors run
// after the store's mutex is released. The camera queue is kept.
void KVCaptureDevice::resetForTests() {
    std::vector<std::shared_ptr<KVCaptureDevice>> devices;
    std::shared_ptr<DispatchTimers> oldTimers;
    {
        Shared& s = shared();
        std::lock_guard lock(s.mutex);
        devices.swap(s.devices);
        oldTimers.swap(s.timers);
    }
}

// Returns the cached device for the requested facing direction, reconfigured, or a new one. A
// device that got no session is returned but not cached, so a later call tries the camera again.
std::shared_ptr<KVCaptureDevice> KVCaptureDevice::captureDeviceWithScanSettings(
    const KBSScanSettings& settings, std::weak_ptr<KVCaptureDeviceDelegate> delegate) {
    std::shared_ptr<KVCaptureDevice> cached;
    {
        Shared& s = shared();
        std::lock_guard lock(s.mutex);
        // This takes a device's mutex while the store's is held. Code that holds mutex_ must
        // therefore not call cameraQueue() or timers(), which lock the store: the opposite order
        // can deadlock.
        const auto found = std::find_if(s.devices.begin(), s.devices.end(), [&](const auto& device) {
            return device->cameraFacingDirection() == settings.cameraFacingPreference;
        });
        if (found != s.devices.end())
            cached = *found;
    }
    if (cached) {
        // Done after the store's lock is released, because cameraQueue() takes that same
        // non-recursive mutex. Running on the camera queue keeps the change from falling in the
        // middle of a frame.
        cameraQueue()->sync([&] { cached->setScanSettings(settings, delegate); });
        return cached;
    }
    std::shared_ptr<KVCaptureDevice> device(new KVCaptureDevice);
    device->initialize(settings, std::move(delegate));
    if (!device->session_)
        return device;
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.devices.push_back(device);
    return device;
}

KVCaptureDevice::KVCaptureDevice() = default;

// Separate from the constructor because weak_from_this() yields an empty pointer until a
// shared_ptr owns the object; the output's delegate and the observers would then reach nothing.
void KVCaptureDevice::initialize(const KBSScanSettings& settings, std::weak_ptr<KVCaptureDeviceDelegate> delegate) {
    const std::shared_ptr<DispatchQueue> queue = cameraQueue();
    const std::string model = KVSystemUtils::deviceModel();
    const bool brightTorch = std::find(kBrightTorchModels.begin(), kBrightTorchModels.end(), model) != kBrightTorchModels.end();
    {
        // Set before setScanSettings, so that a brightness given in the settings overrides the
        // model's level.
        std::lock_guard lock(mutex_);
        torchBrightness_ = brightTorch ? kBrightTorchLevel : kTorchLevel;
    }
    const auto camera = settings.cameraFacingPreference == KBSCameraFacingDirectionFront
                            ? frontFacingCameraIfAvailable()
                            : CaptureDiscovery::defaultVideoDevice();
    // The lens controls read the camera's clock from the first configuration on.
    if (camera)
        hostClock_ = &camera->clock();
    // Configured before the camera is taken: the first focus state machine asks for
    // nothing, and acquisition configures again with the camera.
    setScanSettings(settings, delegate);
    device_ = camera;
    if (device_)
        input_ = CaptureDeviceInput::create(device_);
    // The delegate is already stored by setScanSettings at this point, so it can be told about the
    // failure. Output and session are not created.
    if (!input_) {
        // Without an input nothing can use the camera: hold none, so that every
        // operation on it does nothing.
        device_.reset();
        if (const auto owner = this->delegate())
            owner->captureDeviceFailedDuringStartup();
        return;
    }

    output_ = korvane::platform::VideoDataOutput::create();
    output_->setAlwaysDiscardsLateVideoFrames(true);
    setupMinAndMaxFrameDuration();
    output_->setSampleBufferDelegate(weak_from_this(), queue);
    output_->setPixelFormat(PixelBuffer::biPlanarFullRangeFormat);

    session_ = CaptureSession::create(device_->clock());
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    for (const char* name : {korvane::platform::captureSessionWasInterruptedNotification,
                             korvane::platform::captureSessionRuntimeErrorNotification,
                             korvane::platform::captureSessionInterruptionEndedNotification}) {
        // The weak pointer keeps the notification centre from holding the device alive. The ids
        // are kept so that the destructor can remove the observers.
        observers_.push_back(centre.addObserver(
            name,
            [weak = weak_from_this()](const korvane::platform::Notification& notification) {
                if (const auto self = weak.lock())
                    self->captureSessionNotification(notification);
            },
            session_.get()));
    }
    session_->addInput(input_);
    session_->addOutput(output_);

    if (device_->traits().lowLightBoostSupported) {
        KVCameraConfigurationLock lock(device_);
        if (lock)
            device_->setAutomaticallyEnablesLowLightBoostWhenAvailable(true);
    }
}

KVCaptureDevice::~KVCaptureDevice() {
    for (const auto id : observers_)
        NotificationCenter::defaultCenter().removeObserver(id);
    if (device_)
        setAutoFocusNearRangeRestriction(false);
    if (previewLayer_ && previewLayer_->superlayer())
        previewLayer_->removeFromSuperlayer();
    if (session_)
        session_->stopRunning();
    kv_focus_state_machine_release(focusStateMachine_);
}

std::shared_ptr<KVCaptureDeviceDelegate> KVCaptureDevice::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

int KVCaptureDevice::cameraFacingDirection() const {
    std::lock_guard lock(mutex_);
    return cameraFacingDirection_;
}

int KVCaptureDevice::focusControl() const {
    std::lock_guard lock(mutex_);
    return focusControl_;
}

void KVCaptureDevice::setFocusControl(int control) {
    std::lock_guard lock(mutex_);
    focusControl_ = control;
}

bool KVCaptureDevice::highDensityModeEnabled() const {
    std::lock_guard lock(mutex_);
    return highDensityModeEnabled_;
}

// Puts the device back to a starting state for a new user: a torch start still waiting for the
// session is dropped along with its handler, and the manual exposure will be initialised again.
void KVCaptureDevice::setScanSettings(const KBSScanSettings& settings, std::weak_ptr<KVCaptureDeviceDelegate> delegate) {
    // Creates the queue on first use, and does so before mutex_ is taken, to keep the order of
    // store first and device second.
    cameraQueue();
    // internalApplyCameraSettings locks mutex_ again on this thread, so the mutex has to be
    // recursive; a plain one would deadlock here.
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
    internalApplyCameraSettings(settings.cameraSettings);
    startTorchOnSessionStart_ = false;
    startTorchHandler_ = nullptr;
    autoExposureInitialized_ = false;
    wasFocusingLastFrame_ = false;
    manualExposureControlEnabled_ = false;
    // Starts out requested, so the first usable frame is delivered without a call of
    // requestNextSampleBuffer().
    sampleBufferRequested_ = true;
    highDensityModeEnabled_ = settings.highDensityModeEnabled;
    exposureTargetBias_ = settings.exposureTargetBias;
    focusControl_ = 0;
    cameraFacingDirection_ = settings.cameraFacingPreference;
}

// The queued work uses its own copy of the settings, so later edits by the caller do not reach it,
// and it does nothing if the device is gone by then.
void KVCaptureDevice::acquireAsyncWithSettings(const KBSScanSettings& settings) {
    cameraQueue()->async([weak = weak_from_this(), settings = settings.copy()] {
        if (const auto self = weak.lock())
            self->acquire(*settings);
    });
}

void KVCaptureDevice::acquire(const KBSScanSettings& settings) {
    if (!device_)
        return;
    // Without the super high resolution mode, or when no format qualifies, a session preset is
    // chosen instead. The format comes first because the frame durations below depend on it.
    const auto highest = settings.superHighResolutionModeEnabled ? selectHighestResolutionPreviewFormat() : std::nullopt;
    if (highest) {
        KVCameraConfigurationLock lock(device_);
        if (lock)
            device_->setActiveFormat(*highest);
    } else {
        setHighDensityModeEnabled(settings.highDensityModeEnabled);
    }
    // A format change brings the format's own frame durations; the picker may have set
    // its frame rate before this queued work ran.
    restoreFrameRateCeiling();
    setManualAutoExposureEnabled(settings.motionCompensationEnabled);
    setExposureTargetBias(settings.exposureTargetBias);
    std::lock_guard lock(mutex_);
    internalApplyCameraSettings(settings.cameraSettings);
    setWorkingRange(settings.workingRange);
    takeFocusRequest();
    exposureControl_ = settings.cameraSettings.exposureControl;
    if (autoExposure_)
        autoExposure_->setOptimizeForScanFromDisplay(exposureControl_ == KBSExposureControlScanFromDisplay);
    setRelativeZoom(settings.relativeZoom);
}

// The completion runs on the camera queue, and also when the device no longer exists, so a caller
// waiting for it is not left hanging.
void KVCaptureDevice::applyCameraSettings(const KBSCameraSettings& settings, std::function<void()> completion) {
    cameraQueue()->async([weak = weak_from_this(), settings, completion = std::move(completion)] {
        if (const auto self = weak.lock())
            self->internalApplyCameraSettings(settings);
        if (completion)
            completion();
    });
}

void KVCaptureDevice::internalApplyCameraSettings(const KBSCameraSettings& settings) {
    std::lock_guard lock(mutex_);
    torchFlickerSettings_ = settings.torchFlickerSettings;
    // The same kind of lens control is kept and only given the new options, so what it has
    // gathered so far is not thrown away by replacing the object. A change of kind builds a new
    // one.
    if (settings.lensControl == currentLensControl_ && lensControl_) {
        lensControl_->applyOptions(settings.lensControlOptions);
    } else {
        currentLensControl_ = settings.lensControl;
        lensControl_ = makeLensControl(settings.lensControl, settings.lensControlOptions, *hostClock_);
    }
    focusControl_ = 0;
    onlyFocusByTapping_ = settings.onlyFocusByTapping;
    // The state machine is a raw handle owned by this object: the old one is released before the
    // pointer is overwritten, and the destructor releases the last. It is rebuilt on each call
    // because its capabilities depend on the lens control and its options.
    kv_focus_state_machine_release(focusStateMachine_);
    focusStateMachine_ =
        kv_focus_state_machine_new(cameraCapabilities(currentLensControl_, settings.lensControlOptions));
    // A negative brightness means no preference and leaves the current level.
    if (settings.torchBrightness >= 0)
        setTorchBrightness(settings.torchBrightness);
}

// Stores the mode even without a session, then takes the first preset the session accepts:
// 1920x1080 before 1280x720 when enabled, 1280x720 before 640x480 when not. If neither is
// accepted, the preset stays as it is.
void KVCaptureDevice::setHighDensityModeEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        highDensityModeEnabled_ = enabled;
    }
    if (!session_)
        return;
    const std::array highDensity{korvane::platform::sessionPreset1920x1080, korvane::platform::sessionPreset1280x720};
    const std::array standard{korvane::platform::sessionPreset1280x720, korvane::platform::sessionPreset640x480};
    for (const char* preset : enabled ? highDensity : standard) {
        if (session_->canSetSessionPreset(preset)) {
            session_->setSessionPreset(preset);
            return;
        }
    }
}

std::optional<CaptureFormat> KVCaptureDevice::selectHighestResolutionPreviewFormat() const {
    if (!device_)
        return std::nullopt;
    std::optional<CaptureFormat> best;
    float bestArea = 0;
    for (const CaptureFormat& format : device_->traits().formats) {
        // Only the pixel format that the video output is set to deliver is considered.
        if (format.mediaSubtype != PixelBuffer::biPlanarFullRangeFormat)
            continue;
        const auto area = static_cast<float>(static_cast<uint32_t>(format.width * format.height));
        // The strict comparison keeps the earlier of two formats of equal area. 1920 x 1080 =
        // 2073600 beats 1280 x 720 = 921600.
        if (!best || area > bestArea) {
            best = format;
            bestArea = area;
        }
    }
    return best;
}

// Caps the frame rate while no target is set. The camera is left alone when its lock is refused or
// the active format has no usable range.
void KVCaptureDevice::setupMinAndMaxFrameDuration() {
    KVCameraConfigurationLock lock(device_);
    if (!lock)
        return;
    const CaptureFormat format = device_->activeFormat();
    if (format.frameRateRanges.empty())
        return;
    const MediaTime shortest = format.frameRateRanges.front().minFrameDuration;
    if (!shortest.isFinite())
        return;
    // The division truncates and the added 1 keeps the result from being shorter than the format
    // allows. For 1/30 s it is 1000 / 30 + 1 = 34 ms; for 1/60 s it is 17 ms, which the floor then
    // raises to 34 on a phone or 67 on a tablet.
    const int64_t rangeMilliseconds = shortest.value() * 1000 / shortest.timescale() + 1;
    const int64_t floorMilliseconds = isPad() ? kPadMinFrameMilliseconds : kPhoneMinFrameMilliseconds;
    device_->setActiveVideoMinFrameDuration(milliseconds(std::max(rangeMilliseconds, floorMilliseconds)));
}

// The rate is remembered only once the camera has taken it, so a refused rate is not applied again
// at the next format change.
bool KVCaptureDevice::setTargetFrameRate(float framesPerSecond) {
    // Also refuses NaN: a rate of 0 would divide by zero and a tiny one overflow.
    if (!(framesPerSecond >= kLowestTargetFrameRate && framesPerSecond <= kHighestTargetFrameRate))
        return false;
    std::lock_guard lock(mutex_);
    if (!applyTargetFrameRate(framesPerSecond))
        return false;
    targetFrameRate_ = framesPerSecond;
    return true;
}

// To be called after a format change; chooses between the remembered target and the default cap.
void KVCaptureDevice::restoreFrameRateCeiling() {
    std::lock_guard lock(mutex_);
    if (targetFrameRate_)
        applyTargetFrameRate(*targetFrameRate_);
    else
        setupMinAndMaxFrameDuration();
}

bool KVCaptureDevice::applyTargetFrameRate(float framesPerSecond) {
    // Rounded to just above the exact duration, so the rate stays slightly below the target: 30
    // gives 33 + 1 = 34 ms, 25 gives 40 + 1 = 41 ms.
    const auto target = static_cast<int64_t>(std::floor(1000.0f / framesPerSecond)) + 1;
    KVCameraConfigurationLock lock(device_);
    if (!lock)
        return false;
    const CaptureFormat format = device_->activeFormat();
    if (format.frameRateRanges.empty())
        return false;
    MediaTime lower = format.frameRateRanges.front().minFrameDuration;
    MediaTime upper = format.frameRateRanges.front().maxFrameDuration;
    for (const auto& range : format.frameRateRanges) {
        lower = std::min(lower, range.minFrameDuration);
        upper = std::max(upper, range.minFrameDuration);
    }
    // A target faster than the format can deliver is limited to its shortest duration: 60 asks for
    // 17 ms, but a format that starts at 1/30 s gets 1/30 s.
    return device_->setActiveVideoMinFrameDuration(std::clamp(milliseconds(target), lower, upper));
}

std::optional<CaptureFormat> KVCaptureDevice::activeVideoFormat() const {
    if (!device_ || device_->traits().formats.empty())
        return std::nullopt;
    return device_->activeFormat();
}

void KVCaptureDevice::startRunning() {
    if (!session_)
        return;
    // A session that still runs while a stop is under way does not count as running, so the start
    // is queued behind that stop.
    if (!stopping_ && session_->isRunning())
        return;
    stopping_ = false;
    cameraQueue()->sync([this] {
        if (!session_->isRunning())
            session_->startRunning();
        // The pending torch start is taken out under the lock and cleared, so it fires once; the
        // torch itself is started after the lock is released.
        SuccessHandler handler;
        bool pending = false;
        {
            std::lock_guard lock(mutex_);
            pending = startTorchOnSessionStart_;
            handler = std::move(startTorchHandler_);
            startTorchHandler_ = nullptr;
            startTorchOnSessionStart_ = false;
        }
        if (pending)
            startTorch(std::move(handler));
    });
}

void KVCaptureDevice::stopRunning() {
    // Set before waiting for the camera queue, so that frames handled in the meantime are dropped
    // early instead of being delivered.
    stopping_ = true;
    if (!session_)
        return;
    const std::shared_ptr<DispatchQueue> queue = cameraQueue();
    // A serial queue that waits for itself never finishes, so a caller already on the camera queue
    // runs the block directly.
    if (queue->isCurrent())
        stopBlock();
    else
        queue->sync([this] { stopBlock(); });
}

// Runs on the camera queue. The camera is reconfigured while the session still runs, and the
// configuration lock is released before the session stops.
void KVCaptureDevice::stopBlock() {
    {
        KVCameraConfigurationLock lock(device_);
        if (lock) {
            using korvane::platform::ExposureMode;
            using korvane::platform::FocusMode;
            if (device_->isFocusModeSupported(FocusMode::autoFocus))
                device_->setFocusMode(FocusMode::continuousAutoFocus);
            if (device_->isExposureModeSupported(ExposureMode::continuousAutoExposure))
                device_->setExposureMode(ExposureMode::continuousAutoExposure);
            if (device_->traits().autoFocusRangeRestrictionSupported)
                device_->setAutoFocusRangeRestriction(korvane::platform::AutoFocusRangeRestriction::none);
        }
    }
    session_->stopRunning();
    std::lock_guard lock(mutex_);
    // The next call of previewLayer() makes a new layer for the same session.
    previewLayer_.reset();
}

bool KVCaptureDevice::isRunning() const {
    return session_ && session_->isRunning();
}

// Created on first use and then shared until the session is stopped; null when there is no
// session.
std::shared_ptr<korvane::platform::PreviewLayer> KVCaptureDevice::previewLayer() {
    std::lock_guard lock(mutex_);
    if (!previewLayer_ && session_) {
        previewLayer_ = korvane::platform::PreviewLayer::create(session_);
        previewLayer_->setVideoGravity(korvane::platform::VideoGravity::resizeAspectFill);
    }
    return previewLayer_;
}

bool KVCaptureDevice::isVideoOrientationSupported() {
    const auto layer = previewLayer();
    return layer && layer->connection().isVideoOrientationSupported();
}

// Reports portrait when there is no layer or its connection has no orientation.
int KVCaptureDevice::videoOrientation() {
    if (!isVideoOrientationSupported())
        return static_cast<int>(korvane::platform::VideoOrientation::portrait);
    return static_cast<int>(previewLayer()->connection().videoOrientation());
}

void KVCaptureDevice::setVideoOrientation(int orientation) {
    if (const auto layer = previewLayer())
        layer->connection().setVideoOrientation(static_cast<korvane::platform::VideoOrientation>(orientation));
}

// The values 1 to 4 are passed on unchanged; anything else, such as 5, becomes 0 for no matching
// orientation.
int KVCaptureDevice::videoOrientationForDeviceOrientation(int deviceOrientation) {
    return deviceOrientation >= 1 && deviceOrientation <= 4 ? deviceOrientation : 0;
}

std::string KVCaptureDevice::videoOrientationToString(int orientation) {
    constexpr std::array names{"portrait", "portraitUpsideDown", "landscapeRight", "landscapeLeft"};
    // Orientations count from 1 and the array from 0, so 3 reads names[2], landscapeRight.
    return orientation >= 1 && orientation <= 4 ? names[orientation - 1] : "unknown";
}

void KVCaptureDevice::requestNextSampleBuffer() {
    sampleBufferRequested_.exchange(true);
}

// Focus changes are reported before the check for stopping, so a delegate that heard a start can
// still hear the finish. The delegate is held by a strong pointer and called without mutex_, so
// its callbacks may lock freely.
void KVCaptureDevice::captureOutputDidOutputSampleBuffer(korvane::platform::VideoDataOutput& output,
                                                         const korvane::platform::SampleBuffer& sampleBuffer,
                                                         korvane::platform::CaptureConnection& connection) {
    const bool focusing = device_->isAdjustingFocus();
    std::shared_ptr<KVCaptureDeviceDelegate> owner;
    bool focusChanged = false;
    {
        std::lock_guard lock(mutex_);
        owner = delegate_.lock();
        focusChanged = focusing != wasFocusingLastFrame_;
        wasFocusingLastFrame_ = focusing;
    }
    if (owner && focusChanged) {
        if (focusing)
            owner->didStartAutoFocus();
        else
            owner->didFinishAutoFocus();
    }
    if (stopping_)
        return;

    bool usable = false;
    {
        std::lock_guard lock(mutex_);
        // Initialised on the first frame after a settings change rather than when the settings are
        // applied.
        if (autoExposure_ && !autoExposureInitialized_) {
            initManualAutoExposureControl();
            autoExposureInitialized_ = true;
        }
        takeFocusRequest();
        // Runs whether or not a frame was requested, because the lens control follows the stream
        // of frames.
        usable = lensControl_->update(device_, sampleBuffer, *session_);
    }
    bool expected = true;
    // The exchange comes last in the condition, so a request is used up only by a frame that is
    // really delivered; an unusable frame leaves it pending. Being atomic, it lets one request
    // release one frame.
    if (owner && usable && sampleBufferRequested_.compare_exchange_strong(expected, false))
        owner->captureOutputDidOutputSampleBuffer(output, sampleBuffer, connection);
    processManualExposureControl(sampleBuffer);
}

void KVCaptureDevice::captureSessionNotification(const korvane::platform::Notification& notification) {
    if (notification.name == korvane::platform::captureSessionWasInterruptedNotification) {
        ++currentTorchFlickerId_;
    } else if (notification.name == korvane::platform::captureSessionRuntimeErrorNotification) {
        if (const auto owner = delegate())
            owner->captureDeviceFailedWithRuntimeError();
    } else if (notification.name == korvane::platform::captureSessionInterruptionEndedNotification) {
        std::lock_guard lock(mutex_);
        const bool error = notification.userInfo.isObject() &&
                           notification.userInfo.isMember(korvane::platform::captureSessionErrorKey);
        // Manual exposure is set up again only if it was enabled and the notification carries no
        // error.
        if (!error && manualExposureControlEnabled_)
            initManualAutoExposureControl();
    }
}
