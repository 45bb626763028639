#pragma once

#include "platform/MediaTime.h"
#include "platform/PixelBuffer.h"

#include <memory>

namespace korvane::platform {

// A delivered video frame: its pixels (shared, possibly null) and when it is shown.
struct SampleBuffer {
    std::shared_ptr<PixelBuffer> pixelBuffer;
    MediaTime presentationTime;
    MediaTime duration;
};

} // namespace korvane::platform
