/*
 * Packs three integers into a JSON object; 31 February passes unchanged.
 */
#include "parser/JsonDate.h"

namespace korvane {

Json::Value jsonDate(int year, int month, int day) {
    Json::Value date(Json::objectValue);
    date["year"] = year;
    date["month"] = month;
    date["day"] = day;
    return date;
}

}  // namespace korvane
