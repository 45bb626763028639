#pragma once

#include <cstdint>
#include <string>

// How far a reader got with a code; a lower value is the better result. 3 is unused.
enum BcRecognitionStatus : int32_t {
    RECOGNIZED_WITH_LOCATION = 0,
    RECOGNIZED_WITHOUT_LOCATION = 1,
    NEARLY_RECOGNIZED_WITH_LOCATION = 2,
    LOCATED_WITH_LOW_CONFIDENCE = 4,
    LOCATED_WITH_HIGH_CONFIDENCE = 5,
    NO_BARCODE = 6,
    UNKNOWN = 7,
};

// The status name; "NOT IMPLEMENTED" for 3 and for values outside 0..7.
std::string recognitionStatusToString(int32_t status);
