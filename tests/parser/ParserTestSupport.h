#pragma once

#include "parser/JsonText.h"
#include "parser/Parser.h"
#include "parser/Result.h"

#include <json/value.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parsertest {

inline std::unique_ptr<korvane::Result> parse(const korvane::Parser& parser, std::string_view data) {
    return parser.parse(data.data(), data.data() + data.size());
}

// Expected values written as JSON text; an unreadable text is a mistake in the test.
inline Json::Value json(std::string_view text) { return korvane::readJson(text).value_or(Json::Value("bad JSON")); }

inline std::vector<std::string> fieldNames(const korvane::Result& result) {
    std::vector<std::string> names;
    for (const auto& field : result.fields())
        names.push_back(field.name);
    return names;
}

inline Json::Value parsedValue(const korvane::Result& result, std::string_view name) {
    const korvane::ResultField* field = result.findField(name);
    return field != nullptr ? field->parsed : Json::Value("no such field");
}

// Parses every proper prefix of the data from a buffer of exactly its length, so
// that the address sanitizer catches a read past the end, and returns the lengths
// of the prefixes that parsed as a success.
inline std::vector<std::size_t> successfulPrefixes(const korvane::Parser& parser, std::string_view data) {
    std::vector<std::size_t> successes;
    for (std::size_t length = 0; length < data.size(); ++length) {
        const auto buffer = std::make_unique<char[]>(length == 0 ? 1 : length);
        std::memcpy(buffer.get(), data.data(), length);
        if (parser.parse(buffer.get(), buffer.get() + length)->isOk())
            successes.push_back(length);
    }
    return successes;
}

}  // namespace parsertest
