#include "parser/JsonText.h"

#include <json/reader.h>
#include <json/writer.h>

namespace korvane {

std::optional<Json::Value> readJson(std::string_view text) {
    Json::Value value;
    Json::Reader reader;
    if (!reader.parse(text.data(), text.data() + text.size(), value))
        return std::nullopt;
    return value;
}

std::string styledJson(const Json::Value& value) { return Json::StyledWriter().write(value); }

}  // namespace korvane
