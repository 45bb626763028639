#pragma once

#include "platform/DispatchQueue.h"
#include "platform/SampleBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace korvane::platform {

// The platform's video orientations; 0 is no orientation.
enum class VideoOrientation { unknown = 0, portrait = 1, portraitUpsideDown = 2, landscapeRight = 3, landscapeLeft = 4 };

// How frames reach one consumer: its orientation and mirroring. The camera's own
// picture is landscapeRight.
class CaptureConnection {
public:
    bool isVideoOrientationSupported() const { return true; }
    VideoOrientation videoOrientation() const {
        std::lock_guard lock(mutex_);
        return orientation_;
    }
    void setVideoOrientation(VideoOrientation orientation) {
        std::lock_guard lock(mutex_);
        orientation_ = orientation;
    }
    bool isVideoMirrored() const {
        std::lock_guard lock(mutex_);
        return mirrored_;
    }
    void setVideoMirrored(bool mirrored) {
        std::lock_guard lock(mutex_);
        mirrored_ = mirrored;
    }

private:
    mutable std::mutex mutex_;
    VideoOrientation orientation_ = VideoOrientation::landscapeRight;
    bool mirrored_ = false;
};

class VideoDataOutput;

// Receives the frames of a video data output on the output's queue.
class SampleBufferDelegate {
public:
    virtual ~SampleBufferDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(VideoDataOutput& output, const SampleBuffer& sampleBuffer,
                                                    CaptureConnection& connection) = 0;
};

// Hands a session's frames to a delegate (held weakly) on a queue (held strongly).
class VideoDataOutput {
public:
    static std::shared_ptr<VideoDataOutput> create() { return std::shared_ptr<VideoDataOutput>(new VideoDataOutput); }

    bool alwaysDiscardsLateVideoFrames() const {
        std::lock_guard lock(mutex_);
        return discardsLate_;
    }
    void setAlwaysDiscardsLateVideoFrames(bool discards) {
        std::lock_guard lock(mutex_);
        discardsLate_ = discards;
    }
    // Frames come as bi-planar full range only; any other format is refused.
    bool setPixelFormat(uint32_t format) { return format == PixelBuffer::biPlanarFullRangeFormat; }
    uint32_t pixelFormat() const { return PixelBuffer::biPlanarFullRangeFormat; }

    void setSampleBufferDelegate(std::weak_ptr<SampleBufferDelegate> delegate, std::shared_ptr<DispatchQueue> queue) {
        std::lock_guard lock(mutex_);
        delegate_ = std::move(delegate);
        queue_ = std::move(queue);
    }
    std::shared_ptr<SampleBufferDelegate> sampleBufferDelegate() const {
        std::lock_guard lock(mutex_);
        return delegate_.lock();
    }
    std::shared_ptr<DispatchQueue> sampleBufferCallbackQueue() const {
        std::lock_guard lock(mutex_);
        return queue_;
    }
    CaptureConnection& connection() { return connection_; }

private:
    VideoDataOutput() = default;

    mutable std::mutex mutex_;
    bool discardsLate_ = true;
    std::weak_ptr<SampleBufferDelegate> delegate_;
    std::shared_ptr<DispatchQueue> queue_;
    CaptureConnection connection_;
};

} // namespace korvane::platform
