#pragma once

#include "platform/CaptureDevice.h"
#include "platform/Geometry.h"
#include "platform/SampleBuffer.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

// Computes exposure duration and ISO from a histogram of the luma samples in a
// metering rectangle: a short exposure at a higher ISO, longer only once the ISO
// limit is reached. Frames are measured on the camera queue; the metering area and
// the display flag may be set from any queue.
class KVAutoExposure {
public:
    // Limits from the camera's active format; starts at the camera's current values.
    // pad: the device is a tablet, whose ISO cap is lower.
    KVAutoExposure(const korvane::platform::CaptureDevice& device, bool pad);

    float ISO() const;
    float exposureDuration() const;
    bool optimizeForScanFromDisplay() const;
    void setOptimizeForScanFromDisplay(bool optimize);
    korvane::platform::Rect meteringArea() const;
    // Fractions of the frame; clamped into the unit square, so that no sample falls
    // outside the frame.
    void setMeteringArea(const korvane::platform::Rect& area);

    // Measures the frame and computes new values; true when they were recomputed.
    bool updateExposureAndISO(const korvane::platform::SampleBuffer& frame);

    // The control law on a given histogram, for the camera path and its tests.
    bool calculateExposureAndISOFromHistogram(const std::array<int32_t, 256>& histogram);

private:
    mutable std::mutex mutex_;
    std::array<int32_t, 256> hist_{};
    uint32_t lastImageWidth_ = 0;
    uint32_t lastImageHeight_ = 0;
    std::vector<uint32_t> indices_;
    bool requiresIndicesUpdate_ = true;
    korvane::platform::Rect meteringArea_;
    bool optimizeForScanFromDisplay_ = false;
    float iso_ = 0;
    float exposureDuration_ = 0;
    float lowerISO_ = 0;
    float upperISO_ = 0;
    float lowerExposureDuration_ = 0;
    float upperExposureDuration_ = 0;
};
