/*
 * Names a status by using its value as an index; the table therefore needs an entry for the unused
 * 3 too.
 */
#include "engine/BcRecognitionStatus.h"

#include <array>

std::string recognitionStatusToString(int32_t status) {
    static constexpr std::array<const char*, 8> kNames = {
        "RECOGNIZED_WITH_LOCATION",     "RECOGNIZED_WITHOUT_LOCATION", "NEARLY_RECOGNIZED_WITH_LOCATION",
        "NOT IMPLEMENTED",              "LOCATED_WITH_LOW_CONFIDENCE", "LOCATED_WITH_HIGH_CONFIDENCE",
        "NO_BARCODE",                   "UNKNOWN",
    };
    // Must precede the lookup, which checks no bounds.
    if (status < 0 || status >= static_cast<int32_t>(kNames.size()))
        return "NOT IMPLEMENTED";
    return kNames[static_cast<size_t>(status)];
}
