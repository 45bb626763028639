#pragma once

#include <json/value.h>

namespace korvane {

// A date as the parsers report it: the object {"year", "month", "day"} with the
// numbers as the data wrote them, unchecked.
Json::Value jsonDate(int year, int month, int day);

}  // namespace korvane
