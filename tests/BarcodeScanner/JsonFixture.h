/*
 * Parses JSON text for tests and throws when it is malformed, so that a typo in a test shows up as
 * such.
 */
#pragma once

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <stdexcept>
#include <string>

// A dictionary written as JSON text in a test.
inline Json::Value jsonOf(const std::string& text) {
    Json::CharReaderBuilder builder;
    // newCharReader() hands over ownership, hence the unique_ptr.
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        throw std::invalid_argument("bad test JSON: " + errors);
    return value;
}
