#pragma once

#include "engine/BcBarcodeScannerSettings.h"

#include <cstdint>
#include <string_view>

// Engine properties are named integers in the scanner settings. An absent name gives
// the default; a present bool is true when non-zero.
bool readBoolProperty(const BcBarcodeScannerSettings::Properties& properties, std::string_view name,
                      bool defaultValue);
// An absent name gives the default as it is; a present value is clamped to [min, max].
int32_t readIntProperty(const BcBarcodeScannerSettings::Properties& properties, std::string_view name,
                        int32_t defaultValue, int32_t min, int32_t max);
