#pragma once

#include "platform/MediaTime.h"

#include <cstdint>
#include <vector>

namespace korvane::platform {

enum class AutoFocusSystem { none = 0, contrastDetection = 1, phaseDetection = 2 };

// Frame rates a format can run at, as the shortest and longest frame duration.
struct FrameRateRange {
    MediaTime minFrameDuration;
    MediaTime maxFrameDuration;

    bool contains(const MediaTime& duration) const {
        return duration >= minFrameDuration && duration <= maxFrameDuration;
    }
    bool operator==(const FrameRateRange&) const = default;
};

// One way a camera can deliver frames: size, pixel format and what it allows.
struct CaptureFormat {
    uint32_t width = 0;
    uint32_t height = 0;
    // A four-character code as a number, as pixel buffers name their format.
    uint32_t mediaSubtype = 0;
    std::vector<FrameRateRange> frameRateRanges;
    double videoMaxZoomFactor = 1;
    float minISO = 0;
    float maxISO = 0;
    MediaTime minExposureDuration;
    MediaTime maxExposureDuration;
    AutoFocusSystem autoFocusSystem = AutoFocusSystem::none;

    bool operator==(const CaptureFormat&) const = default;
};

// A bi-planar full-range format running at 2 to 60 frames a second, with the
// exposure and zoom limits of a phone camera.
CaptureFormat biPlanarFullRangeFormat(uint32_t width, uint32_t height, AutoFocusSystem focusSystem);

// 1920x1080, 1280x720 and 640x480, in that order.
std::vector<CaptureFormat> standardCaptureFormats(AutoFocusSystem focusSystem);

} // namespace korvane::platform
