#pragma once

#include "korvane/kv_common.h"
#include "platform/PixelBuffer.h"

// Describes a camera buffer to the engine without copying it: bi-planar YUV 4:2:0 read
// in place, plane offsets counted from the base address as its planar header gives
// them. The caller owns the description (one reference) and keeps the buffer's base
// address locked while the engine reads through it.
KvOpaqueImageDescription* KVImageDescriptionForImageBuffer(const korvane::platform::PixelBuffer& buffer);
