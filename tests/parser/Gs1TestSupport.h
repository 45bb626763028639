/*
 * Helpers shared by the GS1 parser tests: they turn Options into the parser's JSON settings, run
 * one parse with a fresh parser, and reduce a result to pairs of name and raw text for comparison.
 */
#pragma once

#include "parser/Gs1AiParser.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gs1test {

inline constexpr char GS = '\x1d';

// Tests fill this by position, as in {true, false, true}, so the order of the members must stay.
struct Options {
    bool machine = true;
    bool human = false;
    bool humanReadableOutput = false;
};

inline korvane::Gs1AiParser makeParser(Options options = {}) {
    korvane::Gs1AiParser parser;
    Json::Value json(Json::objectValue);
    json["allowMachineReadableCodes"] = options.machine;
    json["allowHumanReadableCodes"] = options.human;
    json["outputHumanReadableString"] = options.humanReadableOutput;
    parser.setOptions(json);
    return parser;
}

inline std::unique_ptr<korvane::Result> parse(std::string_view data, Options options = {}) {
    return makeParser(options).parse(data.data(), data.data() + data.size());
}

using NamedRaw = std::vector<std::pair<std::string, std::string>>;

inline NamedRaw namesAndRaw(const korvane::Result& result) {
    NamedRaw fields;
    for (const auto& field : result.fields())
        fields.emplace_back(field.name, field.rawString);
    return fields;
}

}  // namespace gs1test
