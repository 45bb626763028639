/*
 * Collects the fields of a parse in the order they are added, looks them up by name and writes
 * them out as JSON. A failure changes only the status and the message, so fields read before it
 * still show up in lookups and in the JSON.
 */
#include "parser/Result.h"

#include "parser/JsonText.h"

#include <algorithm>
#include <utility>

namespace korvane {

void Result::addField(const std::string& name, const std::string& rawString, Json::Value parsed) {
    fields_.push_back({name, rawString, std::move(parsed)});
}

const ResultField* Result::findField(std::string_view name) const {
    const auto found = std::find_if(fields_.begin(), fields_.end(),
                                    [name](const ResultField& field) { return field.name == name; });
    return found == fields_.end() ? nullptr : &*found;
}

void Result::fail(std::string message) {
    // Overwrites the data format given at construction, which cannot be read back afterwards.
    status_ = ResultStatus::failed;
    errorMessage_ = std::move(message);
}

Json::Value Result::toJson() const {
    // Appending turns the null value into an array, so no fields stay JSON null.
    Json::Value json;
    for (const ResultField& field : fields_) {
        Json::Value object(Json::objectValue);
        object["name"] = field.name;
        object["parsed"] = field.parsed;
        object["rawString"] = field.rawString;
        json.append(std::move(object));
    }
    return json;
}

std::string Result::toJsonString() const { return styledJson(toJson()); }

}  // namespace korvane
