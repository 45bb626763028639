#pragma once

#include <json/value.h>

#include <string>

// One field of a parse: its name, its value as JSON and the text it was read from.
// Independent of the result it came from.
class KBSParserField {
public:
    KBSParserField(std::string name, Json::Value parsed, std::string rawString)
        : name_(std::move(name)), parsed_(std::move(parsed)), raw_(std::move(rawString)) {}

    const std::string& name() const { return name_; }
    const Json::Value& parsed() const { return parsed_; }
    const std::string& rawString() const { return raw_; }

private:
    std::string name_;
    Json::Value parsed_;
    std::string raw_;
};
