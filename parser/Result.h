#pragma once

#include "parser/ResultField.h"

#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A result's status: the data format of the parser that made it, or a failed parse.
// The parser interface's kinds are the data formats plus one.
enum class ResultStatus : std::int32_t { gs1Ai = 0, hibc = 1, dlid = 2, mrtd = 3, swissQr = 4, failed = 5 };

// The fields a parser read from the data of a code, in the order it found them.
// Pointers to fields stay valid until the next addField or the result's end.
class Result {
public:
    explicit Result(ResultStatus status) : status_(status) {}

    // Names need not be unique: a repeated name gives a second field.
    void addField(const std::string& name, const std::string& rawString, Json::Value parsed);
    // The first field whose name has exactly these bytes, or null.
    const ResultField* findField(std::string_view name) const;

    // Ends the parse as failed; the fields added before stay.
    void fail(std::string message);

    const std::vector<ResultField>& fields() const { return fields_; }
    const std::string& errorMessage() const { return errorMessage_; }
    ResultStatus status() const { return status_; }
    bool isOk() const { return status_ != ResultStatus::failed; }

    // An array of {"name", "parsed", "rawString"} objects; JSON null without fields.
    Json::Value toJson() const;
    // toJson() in the styled layout, ending with a line break.
    std::string toJsonString() const;

private:
    std::vector<ResultField> fields_;
    std::string errorMessage_;
    ResultStatus status_;
};

}  // namespace korvane
