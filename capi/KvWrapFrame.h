#pragma once

#include "korvane/kv_recognition_context.h"

#include "base/KbIImage.h"
#include "base/KbImageDescription.h"

#include <cstdint>
#include <memory>

// A caller's frame wrapped for reading without a copy, or the status that refuses
// it: KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA for a layout the interface does not
// know or cannot wrap, KV_CONTEXT_STATUS_INCOMPATIBLE_IMAGE_PROPERTIES for a
// description that places bytes the wrapped image would read beyond its memory
// size. Frame processing and the sharpness test take the same frames through it.
struct KvWrappedFrame {
    std::shared_ptr<KbIImage> image;
    KvContextStatusFlag refusal = KV_CONTEXT_STATUS_SUCCESS;
};

KvWrappedFrame kvWrapFrame(const KbImageDescription& description, const uint8_t* data);
