#pragma once

#include "korvane/kv_common.h"

#include <cstdint>

// Prepares scanner settings for reading one still image shown in the platform
// orientation (up, down, left, right, then the same mirrored: 0..7): up to six
// codes, the reading direction of codes upright in the picture, "mirrored" on
// Aztec for the mirrored orientations and otherwise a 1D window centred in the
// frame. The platform image's wrapper passes its orientation here.
void kvSetupSettingsForImageOrientation(KvOpaqueBarcodeScannerSettings* settings, int32_t orientation);
