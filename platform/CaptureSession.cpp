/*
 * Runs a capture session that turns timer deadlines into video frames for one input and one
 * output. startRunning hands the device and output to a shared Delivery and sets the first timer;
 * a timer's block then sets the next one and passes a sample to the output's delegate on its
 * callback queue. Starting and stopping change a generation number, which makes blocks of an
 * earlier run return without effect. The session's own state and the delivery state have separate
 * mutexes, and no method holds both at once. Observers and notifications are called after these
 * locks are released.
 */
#include "platform/CaptureSession.h"

#include "platform/NotificationCenter.h"

#include <algorithm>

namespace korvane::platform {

namespace {

struct Preset {
    const char* name;
    uint32_t width;
    uint32_t height;
};

constexpr Preset presets[] = {
    {sessionPreset1920x1080, 1920, 1080},
    {sessionPreset1280x720, 1280, 720},
    {sessionPreset640x480, 640, 480},
};

const Preset* findPreset(const std::string& name) {
    for (const Preset& preset : presets)
        if (name == preset.name)
            return &preset;
    return nullptr;
}

// Takes the first format with the preset's size and the bi-planar full-range subtype. The pointer
// leads into the device's traits, so it is valid only while the device lives.
const CaptureFormat* presetFormat(const CaptureDevice& device, const std::string& name) {
    const Preset* preset = findPreset(name);
    if (!preset)
        return nullptr;
    for (const CaptureFormat& format : device.traits().formats)
        if (format.width == preset->width && format.height == preset->height &&
            format.mediaSubtype == PixelBuffer::biPlanarFullRangeFormat)
            return &format;
    return nullptr;
}

// Without a usable duration the camera runs at 30 frames a second.
long long durationNanoseconds(const MediaTime& duration) {
    constexpr long long fallback = 1000000000LL / 30;
    if (!duration.isFinite() || duration.value() <= 0)
        return fallback;
    // Long double keeps value times 1e9 from overflowing an integer; the fraction is cut off, so
    // 1/60 s gives 16666666 ns.
    return static_cast<long long>(static_cast<long double>(duration.value()) * 1e9L / duration.timescale());
}

} // namespace

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::create(std::shared_ptr<CaptureDevice> device,
                                                               PlatformError* error) {
    if (!device || device->traits().inputFails) {
        if (error)
            *error = {"korvane.platform.capture", -11814, "The camera cannot be opened."};
        return nullptr;
    }
    return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(std::move(device)));
}

// What the frame timers share with the session; a timer's block holds it weakly,
// so a block still queued when the session goes does nothing.
struct CaptureSession::Delivery : std::enable_shared_from_this<Delivery> {
    // The clock is told apart by its address: only the kbSteadyClock object itself counts as real
    // time. With another clock, timers fire when deliverDueFrames asks for it.
    explicit Delivery(const KbClock& clock)
        : clock(clock), realTime(&clock == &kbSteadyClock()),
          timers(clock, realTime ? DispatchTimers::Firing::byOwnThread : DispatchTimers::Firing::byCaller) {}

    // On the steady clock an output that discards late frames drops a frame whose
    // successor is already due (its delegate was busy) and goes on with the next
    // frame on the grid, instead of catching up in a burst. A manual clock belongs to
    // the test and is not read here.
    bool isLate(long long deadline, long long duration, bool discardsLate) const {
        return realTime && discardsLate && clock.nanoseconds() >= deadline + duration;
    }

    long long nextDeadline(long long deadline, long long duration, bool discardsLate) const {
        // When frames are skipped, the result stays on the grid and lies strictly after now: with
        // deadline 0, duration 10 and now 25, next starts at 10, moves on by (15 / 10 + 1) * 10 =
        // 20 and ends at 30.
        long long next = deadline + duration;
        if (realTime && discardsLate)
            if (const long long now = clock.nanoseconds(); next <= now)
                next += ((now - next) / duration + 1) * duration;
        return next;
    }

    // Under the mutex: sets the timer of the frame due at the deadline.
    void scheduleLocked(long long deadline) {
        // Without an output or its queue no timer is set and the chain of frames ends, since only
        // a block of this run sets the next timer.
        const auto queue = output ? output->sampleBufferCallbackQueue() : nullptr;
        if (!queue)
            return;
        timer = timers.at(deadline, queue, [weak = weak_from_this(), run = generation, deadline] {
            if (const auto self = weak.lock())
                self->deliver(run, deadline);
        });
    }

    // Decides under the mutex what to send and sets the next timer, then builds and hands over the
    // frame without it, so a delegate that calls stopRunning or setFrameSource does not wait for a
    // mutex its own thread holds.
    void deliver(uint64_t run, long long deadline) {
        std::shared_ptr<VideoDataOutput> frameOutput;
        std::shared_ptr<CaptureDevice> frameDevice;
        std::shared_ptr<FrameSource> frameSource;
        size_t index;
        MediaTime duration;
        {
            std::lock_guard lock(mutex);
            // Catches a block that was already on the queue when its timer was cancelled.
            if (run != generation)
                return;
            frameOutput = output;
            frameDevice = device;
            frameSource = source;
            duration = frameDevice->activeVideoMinFrameDuration();
            const long long step = durationNanoseconds(duration);
            const bool discardsLate = frameOutput->alwaysDiscardsLateVideoFrames();
            const bool late = isLate(deadline, step, discardsLate);
            // Set before the delegate runs and also for a late frame: a slow delegate does not
            // shift the grid, and a dropped frame does not end the chain.
            scheduleLocked(nextDeadline(deadline, step, discardsLate));
            // A dropped frame uses up no index and is not counted, so the source sees consecutive
            // indices.
            if (late)
                return;
            index = nextIndex++;
            ++delivered;
        }
        const CaptureFormat format = frameDevice->activeFormat();
        SampleBuffer sample;
        sample.pixelBuffer = frameSource ? frameSource->frame(index, format.width, format.height)
                                         : PixelBuffer::createBiPlanar(format.width, format.height);
        // The deadline, not the time of the call, so timestamps keep the spacing of the grid even
        // when the queue runs late.
        sample.presentationTime = MediaTime::make(deadline, 1000000000);
        sample.duration = duration;
        if (const auto delegate = frameOutput->sampleBufferDelegate())
            delegate->captureOutputDidOutputSampleBuffer(*frameOutput, sample, frameOutput->connection());
    }

    const KbClock& clock;
    const bool realTime;
    DispatchTimers timers;
    std::mutex mutex;
    // Counts starts and stops; a timer of an older run delivers nothing.
    uint64_t generation = 0;
    DispatchTimers::TimerId timer = 0;
    std::shared_ptr<VideoDataOutput> output;
    std::shared_ptr<CaptureDevice> device;
    std::shared_ptr<FrameSource> source;
    // Not reset by startRunning, so frame numbering and the delivered count go on across runs.
    size_t nextIndex = 0;
    size_t delivered = 0;
};

std::shared_ptr<CaptureSession> CaptureSession::create(const KbClock& clock) {
    return std::shared_ptr<CaptureSession>(new CaptureSession(clock));
}

CaptureSession::CaptureSession(const KbClock& clock) : clock_(clock), delivery_(std::make_shared<Delivery>(clock)) {}

// Ends the run as stopRunning does, but changes no observable and posts nothing. A deliver call in
// progress keeps the Delivery alive through its own shared pointer.
CaptureSession::~CaptureSession() {
    std::lock_guard lock(delivery_->mutex);
    ++delivery_->generation;
    delivery_->timers.cancel(delivery_->timer);
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
    std::lock_guard lock(mutex_);
    return input && !input_;
}

bool CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input) {
    if (!canAddInput(input))
        return false;
    std::lock_guard lock(mutex_);
    input_ = std::move(input);
    return true;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<VideoDataOutput>& output) const {
    std::lock_guard lock(mutex_);
    return output && !output_;
}

bool CaptureSession::addOutput(std::shared_ptr<VideoDataOutput> output) {
    if (!canAddOutput(output))
        return false;
    std::lock_guard lock(mutex_);
    output_ = std::move(output);
    return true;
}

std::shared_ptr<CaptureDeviceInput> CaptureSession::input() const {
    std::lock_guard lock(mutex_);
    return input_;
}

std::shared_ptr<VideoDataOutput> CaptureSession::output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const {
    std::lock_guard lock(mutex_);
    return input_ && presetFormat(*input_->device(), preset);
}

bool CaptureSession::setSessionPreset(const std::string& preset) {
    std::shared_ptr<CaptureDevice> device;
    const CaptureFormat* format;
    {
        std::lock_guard lock(mutex_);
        if (!input_ || !(format = presetFormat(*input_->device(), preset)))
            return false;
        preset_ = preset;
        device = input_->device();
    }
    // Called after mutex_ is released; the shared pointer to the device keeps format, which points
    // into its traits, valid.
    return device->activateFormat(*format);
}

std::string CaptureSession::sessionPreset() const {
    std::lock_guard lock(mutex_);
    return preset_;
}

void CaptureSession::setFrameSource(std::shared_ptr<FrameSource> source) {
    std::lock_guard lock(delivery_->mutex);
    delivery_->source = std::move(source);
}

void CaptureSession::startRunning() {
    std::shared_ptr<CaptureDeviceInput> input;
    std::shared_ptr<VideoDataOutput> output;
    {
        std::lock_guard lock(mutex_);
        // A second start, or one before both ends are in place, changes nothing and posts nothing.
        if (isRunning_ || !input_ || !output_)
            return;
        isRunning_ = true;
        input = input_;
        output = output_;
    }
    {
        std::lock_guard lock(delivery_->mutex);
        ++delivery_->generation;
        delivery_->output = output;
        delivery_->device = input->device();
        const long long start = clock_.nanoseconds();
        delivery_->scheduleLocked(start + durationNanoseconds(input->device()->activeVideoMinFrameDuration()));
    }
    running_.set(true);
    post(captureSessionDidStartRunningNotification, nullptr);
}

void CaptureSession::stopRunning() {
    {
        std::lock_guard lock(mutex_);
        if (!isRunning_)
            return;
        isRunning_ = false;
    }
    {
        std::lock_guard lock(delivery_->mutex);
        // The new generation stops blocks that are already queued; a frame whose deliver call is
        // past the check still reaches the delegate.
        ++delivery_->generation;
        delivery_->timers.cancel(delivery_->timer);
    }
    running_.set(false);
    post(captureSessionDidStopRunningNotification, nullptr);
}

bool CaptureSession::isRunning() const {
    std::lock_guard lock(mutex_);
    return isRunning_;
}

// Fires timers until none is due and returns how many fired. With a manual clock moved on by 30 ms
// and frames of 10 ms, the loop sees the deadlines at 10, 20 and 30 ms and returns 3.
size_t CaptureSession::deliverDueFrames() {
    size_t handed = 0;
    // A delivered frame sets the next frame's timer on the output's queue; waiting
    // for the queue lets that timer fire too when it is also due.
    while (const size_t fired = delivery_->timers.fireDue()) {
        handed += fired;
        if (const auto queue = output() ? output()->sampleBufferCallbackQueue() : nullptr)
            queue->sync([] {});
    }
    return handed;
}

size_t CaptureSession::deliveredFrameCount() const {
    std::lock_guard lock(delivery_->mutex);
    return delivery_->delivered;
}

void CaptureSession::post(const char* name, const PlatformError* error) {
    Json::Value userInfo(Json::objectValue);
    if (error) {
        Json::Value entry(Json::objectValue);
        entry["domain"] = error->domain;
        entry["code"] = static_cast<Json::Int64>(error->code);
        entry["message"] = error->message;
        userInfo[captureSessionErrorKey] = entry;
    }
    NotificationCenter::defaultCenter().post({name, this, userInfo});
}

// Like the two methods below, this only posts: isRunning and the frame timers stay as they are.
void CaptureSession::simulateInterruption() {
    post(captureSessionWasInterruptedNotification, nullptr);
}

void CaptureSession::simulateInterruptionEnded(const PlatformError* error) {
    post(captureSessionInterruptionEndedNotification, error);
}

void CaptureSession::simulateRuntimeError(const PlatformError& error) {
    post(captureSessionRuntimeErrorNotification, &error);
}

} // namespace korvane::platform
