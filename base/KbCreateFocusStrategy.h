#pragma once

#include "base/KbClock.h"
#include "base/KbIFocusStrategy.h"

#include <cstdint>
#include <memory>

// The timer-driven strategy when the camera can focus at all (any of the bits
// 0x2, 0x4, 0x8), otherwise one that never asks for anything. Ranges are
// KbFocusRequest::Range codes.
std::shared_ptr<KbIFocusStrategy> kbCreateFocusStrategy(const KbFocusSettings& settings, int32_t continuousRange,
                                                        int32_t tapRange, float refocusInterval,
                                                        const KbClock& clock = kbSteadyClock());
