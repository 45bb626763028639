/*
 * Wraps the JSON library's reader and writer, and folds both ways the reader fails, a false return
 * and a thrown Json::Exception, into one empty optional.
 */
#include "parser/JsonText.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

namespace korvane {

std::optional<Json::Value> readJson(std::string_view text) {
    Json::Value value;
    Json::Reader reader;
    try {
        if (!reader.parse(text.data(), text.data() + text.size(), value))
            return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt;  // nested too deeply
    }
    return value;
}

std::string styledJson(const Json::Value& value) { return Json::StyledWriter().write(value); }

}  // namespace korvane
