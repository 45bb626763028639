#pragma once

#include "base/KbIImage.h"
#include "base/KbImageDescription.h"

#include <memory>

// Wraps a caller's frame without copying it, as the image kind of the
// description's layout: 8-bit gray (at the first plane's offset, rows the
// first plane's row bytes apart), 8-bit colour (layouts 3, 5, 11, tightly
// packed rows) or a multi-plane YUV image (layouts 6 to 10). Null for any
// other layout. The frame must outlive the image; the description is trusted
// (see kbFitsInMemory).
std::shared_ptr<KbIImage> kbWrapImage(const KbImageDescription& description, unsigned char* data);
