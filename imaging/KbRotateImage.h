#pragma once

#include "base/KbIImage.h"

#include <cstdint>
#include <memory>

// A new image of the source turned counter-clockwise on screen (y downwards)
// by the angle in degrees: r = (angle + 360) % 360 turns by 90, 180 or 270,
// and any other r copies. kindCode 3 makes an 8-bit gray result of the intensities, 1 an RGB
// result and anything else an RGBA result of the colours. Always true.
bool kbRotateImage(uint8_t kindCode, int angle, const KbIImage& source, std::shared_ptr<KbIImage>& result);
