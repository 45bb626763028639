#pragma once

#include "parser/Transformation.h"
#include "parser/TransformationData.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace transformtest {

// An ok global input whose byte value is its text.
inline korvane::TransformationData text(std::string value) {
    return {"text", true, value, value, {}};
}
inline korvane::TransformationData failedInput(std::string message) { return {"text", false, {}, {}, message}; }

inline std::vector<korvane::TransformationData> texts(const std::vector<std::string>& values) {
    std::vector<korvane::TransformationData> inputs;
    for (const std::string& value : values)
        inputs.push_back(text(value));
    return inputs;
}

// What a run must give: an ok output with `value` as string and byte value, or a
// failed one with `message` and empty values.
struct Expected {
    bool ok;
    std::string valueOrMessage;
};
inline Expected ok(std::string value) { return {true, std::move(value)}; }
inline Expected fails(std::string message) { return {false, std::move(message)}; }

inline void expectOutput(const korvane::TransformationData& output, const Expected& expected) {
    EXPECT_EQ(output.type, "transform");
    EXPECT_EQ(output.ok, expected.ok);
    if (expected.ok) {
        EXPECT_EQ(output.stringValue, expected.valueOrMessage);
        EXPECT_EQ(output.byteValue, expected.valueOrMessage);
        EXPECT_EQ(output.errorMessage, "");
    } else {
        EXPECT_EQ(output.errorMessage, expected.valueOrMessage);
        EXPECT_EQ(output.stringValue, "");
        EXPECT_EQ(output.byteValue, "");
    }
}

// A transformation that configured without complaint.
inline korvane::Transformation configured(std::string_view json) {
    korvane::Transformation transformation;
    const korvane::ConfigResult answer = transformation.fromJsonString(json);
    EXPECT_TRUE(answer.ok) << json << ": " << answer.message;
    return transformation;
}

// A description, the texts of the global inputs and what the run gives.
struct RunCase {
    std::string json;
    std::vector<std::string> inputs;
    Expected expected;
};

inline std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.json; }

inline void expectRuns(const std::vector<RunCase>& cases) {
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.json);
        expectOutput(configured(c.json).transform(texts(c.inputs)), c.expected);
    }
}

// The answer of configuring a new transformation from `json`; empty when it was ok.
inline std::string configurationMessage(std::string_view json) {
    korvane::Transformation transformation;
    const korvane::ConfigResult answer = transformation.fromJsonString(json);
    EXPECT_EQ(answer.ok, answer.message.empty()) << json;
    return answer.message;
}

}  // namespace transformtest
