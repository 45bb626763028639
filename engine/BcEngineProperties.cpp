/*
 * Looks up a named integer and turns it into a bool or a bounded int.
 */
#include "engine/BcEngineProperties.h"

#include <algorithm>

bool readBoolProperty(const BcBarcodeScannerSettings::Properties& properties, std::string_view name,
                      bool defaultValue) {
    const auto it = properties.find(name);
    return it == properties.end() ? defaultValue : it->second != 0;
}

int32_t readIntProperty(const BcBarcodeScannerSettings::Properties& properties, std::string_view name,
                        int32_t defaultValue, int32_t min, int32_t max) {
    const auto it = properties.find(name);
    // std::clamp requires min <= max. With limits 0 and 10, a stored 25 gives 10.
    return it == properties.end() ? defaultValue : std::clamp(it->second, min, max);
}
