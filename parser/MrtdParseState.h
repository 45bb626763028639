#pragma once

#include "parser/Result.h"

#include <json/value.h>

namespace korvane {

// What the steps of one travel-document parse share: the result they fill, whether
// a wrong check digit is only recorded, and the outcomes of the checks so far.
struct MrtdParseState {
    Result& result;
    bool relaxedChecksumValidation = false;
    Json::Value metadata;  // null until a check records its outcome
};

}  // namespace korvane
