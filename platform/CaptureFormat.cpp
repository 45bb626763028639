/*
 * Builds camera formats that share one set of limits and differ only in size and autofocus system.
 */
#include "platform/CaptureFormat.h"

#include "platform/PixelBuffer.h"

namespace korvane::platform {

CaptureFormat biPlanarFullRangeFormat(uint32_t width, uint32_t height, AutoFocusSystem focusSystem) {
    CaptureFormat format;
    format.width = width;
    format.height = height;
    // CaptureSession matches a preset by size and by this subtype, so a format with another one
    // would not be found for its preset.
    format.mediaSubtype = PixelBuffer::biPlanarFullRangeFormat;
    format.frameRateRanges = {{MediaTime::make(1, 60), MediaTime::make(1, 2)}};
    format.videoMaxZoomFactor = 16;
    format.minISO = 25;
    format.maxISO = 1600;
    format.minExposureDuration = MediaTime::make(1, 50000);
    format.maxExposureDuration = MediaTime::make(1, 2);
    format.autoFocusSystem = focusSystem;
    return format;
}

std::vector<CaptureFormat> standardCaptureFormats(AutoFocusSystem focusSystem) {
    return {biPlanarFullRangeFormat(1920, 1080, focusSystem), biPlanarFullRangeFormat(1280, 720, focusSystem),
            biPlanarFullRangeFormat(640, 480, focusSystem)};
}

} // namespace korvane::platform
