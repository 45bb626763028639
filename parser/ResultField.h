#pragma once

#include <json/value.h>

#include <string>

namespace korvane {

// One named field of a parse result: the text it was read from and what it means.
struct ResultField {
    std::string name;
    std::string rawString;
    Json::Value parsed;
};

}  // namespace korvane
