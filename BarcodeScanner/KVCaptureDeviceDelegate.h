#pragma once

#include "platform/SampleBuffer.h"
#include "platform/VideoDataOutput.h"

// What the capture device tells its owner (the picker). Frames arrive on the camera
// queue; the failures on the queue that found them.
class KVCaptureDeviceDelegate {
public:
    virtual ~KVCaptureDeviceDelegate() = default;

    virtual void captureDeviceFailedDuringStartup() = 0;
    virtual void captureDeviceFailedWithRuntimeError() = 0;
    virtual void captureOutputDidOutputSampleBuffer(korvane::platform::VideoDataOutput& output,
                                                    const korvane::platform::SampleBuffer& sampleBuffer,
                                                    korvane::platform::CaptureConnection& connection) = 0;
    virtual void didStartAutoFocus() = 0;
    virtual void didFinishAutoFocus() = 0;
};
