/*
 * Configures transformation nodes from JSON and checks either the message of a refused description
 * or the output of a run. fromJsonString builds the nested input nodes and installs a strategy;
 * transform then evaluates those local inputs against the global ones and lets the strategy make
 * the result. Failures found while running travel outwards as text, each node wrapping the
 * messages of its inputs unless it tolerates them. The last two tests leave out the node and call
 * setup on the strategies directly, to reach refusals and half-read states that a node hides.
 */
#include "TransformationTestSupport.h"

#include "parser/DynamicInputStrategy.h"
#include "parser/JsonText.h"
#include "parser/PadTransformationStrategy.h"
#include "parser/ParserTransformationStrategy.h"
#include "parser/RegexTransformationStrategy.h"
#include "parser/StaticInputStrategy.h"
#include "parser/TakeTransformationStrategy.h"
#include "parser/TrimTransformationStrategy.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using korvane::Transformation;
using korvane::TransformationData;
using namespace transformtest;

namespace {

constexpr const char* kOutOfBounds = "DynamicValueTransformationStrategy: Invalid index (out of bounds)";
constexpr const char* kNoStrategy = "NullTransformationStrategy: No strategy was set for the transformation";

// Wraps the leaf in matching brackets: depth 2 around 0 gives [[0]]. With an empty leaf the
// innermost array is empty, so the text stays valid JSON.
std::string nested(int depth, std::string_view leaf) {
    return std::string(depth, '[') + std::string(leaf) + std::string(depth, ']');
}

}  // namespace

TEST(Transformation, ANewNodeFailsUntilConfigured) {
    expectOutput(Transformation().transform(texts({"A"})), fails(kNoStrategy));
}

TEST(Transformation, DescriptionsOfEveryJsonKindRun) {
    // A bare string is a fixed value, a number is the index of a global input, and an array joins
    // its items: [0, "-", 1] over A and B gives A-B. The index 2.0 passes because its value is
    // whole. The string "no" for failOnError does not switch failing off, so index -1 still fails,
    // while a real false turns the bad index 3 into an ok, empty output.
    expectRuns({
        {R"("abc")", {"X", "Y"}, ok("abc")},
        {R"(1)", {"A", "B"}, ok("B")},
        {R"(1)", {"A"}, fails(kOutOfBounds)},
        {R"(2.0)", {"A", "B", "C"}, ok("C")},
        {R"([0, "-", 1])", {"A", "B"}, ok("A-B")},
        {R"(["ab", "", "c"])", {}, ok("abc")},
        {R"([])", {}, ok("")},
        {R"({})", {"A"}, ok("")},
        {R"({"inputs": [1, 0]})", {"A", "B"}, ok("BA")},
        {R"({"inputs": 0, "type": "identity"})", {"A"}, ok("A")},
        {R"({"type": "static", "value": "v", "inputs": [0]})", {"A"}, ok("v")},
        {R"({"type": "dynamic", "index": 2.0})", {"A", "B", "C"}, ok("C")},
        {R"({"type": "dynamic", "index": 3})", {"A", "B", "C"}, fails(kOutOfBounds)},
        {R"({"type": "dynamic", "index": 3, "failOnError": false})", {"A", "B", "C"}, ok("")},
        {R"({"type": "dynamic", "index": -1, "failOnError": "no"})", {"A"}, fails(kOutOfBounds)},
        {"// comments are allowed\n\"c\"", {}, ok("c")},
    });
}

TEST(Transformation, InputNodesPassOnTheStringValueAndOnlyDynamicInputsTheBytes) {
    // The string and byte values differ here on purpose; the inputs made by texts() carry the same
    // value in both, which would hide the one that was passed on. A plain index keeps "raw" as
    // bytes, but the array around it joins string values, so both of its outputs become "text".
    const std::vector<TransformationData> inputs = {{"code", true, "text", "raw", {}}};
    const TransformationData dynamic = configured("0").transform(inputs);
    EXPECT_EQ(dynamic.type, "transform");
    EXPECT_EQ(dynamic.stringValue, "text");
    EXPECT_EQ(dynamic.byteValue, "raw");
    expectOutput(configured("[0]").transform(inputs), ok("text"));
}

TEST(Transformation, FailedInputsAreListedOrToleratedByTheNode) {
    // One failed global input is enough to stop a node, even a static one that reads no input.
    // With failOnError set to false the node answers ok with empty values, not with its own value
    // "x".
    const std::vector<TransformationData> failedGlobal = {text("A"), failedInput("boom")};
    expectOutput(configured(R"("x")").transform(failedGlobal), fails("Transformation: Inputs failed ([global] boom)"));
    expectOutput(configured(R"({"type": "static", "value": "x", "failOnError": false})").transform(failedGlobal),
                 ok(""));
    // Each nested node sees the same global inputs and fails as well.
    expectOutput(configured(R"(["x"])").transform(failedGlobal),
                 fails("Transformation: Inputs failed ([global] boom, [local] Transformation: Inputs failed "
                       "([global] boom))"));
    // Every local input is evaluated, also after one has failed.
    expectOutput(configured(R"({"inputs": [5, 0, 6]})").transform(texts({"A"})),
                 fails(std::string("Transformation: Inputs failed ([local] ") + kOutOfBounds + ", [local] " +
                       kOutOfBounds + ")"));
    // The local node for index 5 still fails; it is the outer node that drops the message and
    // answers with an empty text.
    expectOutput(configured(R"({"inputs": [5], "failOnError": false})").transform(texts({"A"})), ok(""));
}

TEST(Transformation, ConfigurationFailuresAnswerWithTheirMessages) {
    // Each row breaks one rule and expects the message of the step that notices it. 2147483648 is
    // one more than a 32-bit int holds, so it is refused like 2.5. Names are compared with their
    // case, so "Regex" and "GS1AI" are unknown. The gs1ai parser needs at least one input, and an
    // empty array counts as none. The last row is accepted: an empty field list is allowed for
    // swissqr.
    const std::pair<std::string, std::string> cases[] = {
        {"true", "Transformation: Must be string, number or object."},
        {"null", "Transformation: Must be string, number or object."},
        {"2.5", "Transformation: Must be string, number or object."},
        {"2147483648", "Transformation: Must be string, number or object."},
        {R"({"type": 5})", "Transformation: Type is not a string."},
        {R"({"type": "Regex"})", "Transformation: Type is unknown."},
        {"{", "Could not parse JSON options."},
        {"", "Could not parse JSON options."},
        {nested(1001, ""), "Could not parse JSON options."},
        {R"({"type": "dynamic"})", "DynamicInputStrategy: No index found."},
        {R"({"type": "dynamic", "index": 2.5})", "DynamicInputStrategy: Index is not an int."},
        {R"({"type": "dynamic", "index": "2"})", "DynamicInputStrategy: Index is not an int."},
        {R"({"type": "static"})", "StaticInputStrategy: No value found."},
        {R"({"type": "static", "value": 3})", "StaticInputStrategy: Value is not a string."},
        {R"({"type": "regex"})", "RegexTransformationStrategy: No regex found."},
        {R"({"type": "validation", "regex": ["a"]})", "RegexTransformationStrategy: Regex is not a string."},
        {R"({"type": "take"})", "TakeTransformationStrategy: Must contain either length or characters."},
        {R"({"type": "takeEnd", "length": "3"})", "TakeTransformationStrategy: Length is not an int."},
        {R"({"type": "takeStart", "characters": 5})", "TakeTransformationStrategy: Characters is not a string."},
        {R"({"type": "trimEnd", "length": 1.5})", "TrimTransformationStrategy: Length is not an int."},
        {R"({"type": "trim", "characters": null})", "TrimTransformationStrategy: Characters is not a string."},
        {R"({"type": "trimStart"})", "TrimTransformationStrategy: Must contain either length or characters."},
        {R"({"type": "padStart"})", "PadTransformationStrategy: No length found."},
        {R"({"type": "padEnd", "length": "5", "padding": "x"})", "PadTransformationStrategy: Length is not an int."},
        {R"({"type": "padEnd", "length": -1, "padding": "x"})", "PadTransformationStrategy: Length can not be negative."},
        {R"({"type": "padEnd", "length": 5})", "PadTransformationStrategy: No padding found."},
        {R"({"type": "padEnd", "length": 5, "padding": 0})", "PadTransformationStrategy: Padding is not a string."},
        {R"({"type": "padStart", "length": 5, "padding": ""})",
         "PadTransformationStrategy: Padding can not be of length 0."},
        {R"({"type": "parser", "inputs": 0})", "ParserTransformationStrategy: No parser found."},
        {R"({"type": "parser", "parser": 1})", "ParserTransformationStrategy: Parser is not a string."},
        {R"({"type": "parser", "parser": "GS1AI"})", "ParserTransformationStrategy: Invalid parser."},
        {R"({"type": "parser", "parser": "mrtd"})", "ParserTransformationStrategy: Must contain field"},
        {R"({"type": "parser", "parser": "hibc", "field": ["a", 3]})",
         "ParserTransformationStrategy: Field item is not a string."},
        {R"({"type": "parser", "parser": "dlid", "field": {}})",
         "ParserTransformationStrategy: Field is not an array or string."},
        {R"({"type": "parser", "parser": "gs1ai", "field": "10"})", "ParserTransformationStrategy: No inputs found."},
        {R"({"type": "parser", "parser": "gs1ai", "field": "10", "inputs": []})",
         "ParserTransformationStrategy: No inputs found."},
        {R"({"type": "parser", "parser": "swissqr", "field": [], "inputs": 0})", ""},
    };
    // The helper also checks that the message is empty exactly when the answer is ok, so an
    // expected "" stands for a successful configuration.
    for (const auto& [json, message] : cases)
        EXPECT_EQ(configurationMessage(json), message) << json;
}

// Descriptions that the JSON reader takes configure and run however deeply they
// nest; deeper ones are refused by the reader, not by the stack.
TEST(Transformation, DeepestReadableNestingConfiguresAndRuns) {
    // The 999 arrays plus the string inside them make 1000 nested values, and the text passes
    // outwards through every array unchanged.
    expectOutput(configured(nested(999, R"("x")")).transform({}), ok("x"));
    std::string objects = "0";
    // The description grows from the inside out: the first pass gives {"inputs": 0}, the next puts
    // that object in as the input of another. No type is named, so each level is an identity node,
    // and "A", fetched by the innermost 0, passes through 998 of them.
    for (int i = 0; i < 998; ++i)
        objects = R"({"inputs": )" + objects + "}";
    expectOutput(configured(objects).transform(texts({"A"})), ok("A"));
}

TEST(Transformation, ReconfiguringReplacesInputsAndKeepsWhatAFailedStepInstalled) {
    Transformation node = configured(R"({"inputs": [0]})");
    // The new inputs are stored before the unknown type is refused, so the node ends up with two
    // inputs and its earlier strategy. Running it over A and B therefore gives AB, where the old
    // single input would have given A.
    EXPECT_EQ(node.fromJsonString(R"({"type": "Regex", "inputs": [0, 1]})").message,
              "Transformation: Type is unknown.");
    EXPECT_EQ(node.inputs().size(), 2u);  // the inputs come before the type
    expectOutput(node.transform(texts({"A", "B"})), ok("AB"));  // still the identity

    EXPECT_FALSE(node.fromJsonString("true").ok);
    EXPECT_EQ(node.inputs().size(), 2u);  // left unchanged

    // A strategy whose setup failed stays, and says so when it runs.
    EXPECT_FALSE(node.fromJsonString(R"({"type": "padStart", "length": 5, "padding": "", "failOnError": false})").ok);
    // The node reports the setup message although its description set failOnError to false, so a
    // broken configuration is not passed off as an empty result.
    expectOutput(node.transform(texts({"A", "B"})), fails("PadTransformationStrategy: Padding can not be of length 0."));

    // A nested description that fails becomes an input that fails when run.
    Transformation parent = configured(R"({"inputs": [0, {"type": "nope"}]})");
    // The parent itself configures without complaint, as configured() checks. Its second input was
    // left without a strategy by the unknown type, so the error only shows in the run, wrapped as
    // a local failure.
    expectOutput(parent.transform(texts({"A"})),
                 fails(std::string("Transformation: Inputs failed ([local] ") + kNoStrategy + ")"));
}

TEST(Transformation, StrategiesRefuseDescriptionsThePipelineNeverGivesThem) {
    struct Case {
        // A factory instead of an instance gives every row a fresh strategy, so nothing read from
        // one description can affect the next.
        std::function<std::unique_ptr<korvane::ITransformationStrategy>()> make;
        std::string json;
        std::string message;
    };
    // Pad, take and trim each serve several type names and read the type again themselves. Here
    // they meet values that a node would have refused or sent elsewhere: "trim" is a known type,
    // yet the take strategy must refuse it, just as the trim strategy refuses "takeEnd".
    const Case cases[] = {
        {[] { return std::make_unique<korvane::DynamicInputStrategy>(); }, R"("x")",
         "DynamicInputStrategy: Must be an int or object."},
        {[] { return std::make_unique<korvane::StaticInputStrategy>(); }, "[]",
         "StaticInputStrategy: Must be a string or object."},
        {[] { return std::make_unique<korvane::RegexTransformationStrategy>(); }, "1",
         "RegexTransformationStrategy: Must be an object."},
        {[] { return std::make_unique<korvane::PadTransformationStrategy>(); }, "1",
         "PadTransformationStrategy: Must be an object."},
        {[] { return std::make_unique<korvane::PadTransformationStrategy>(); }, "{}",
         "PadTransformationStrategy: No type found."},
        {[] { return std::make_unique<korvane::PadTransformationStrategy>(); }, R"({"type": 1})",
         "PadTransformationStrategy: Type is not a string."},
        {[] { return std::make_unique<korvane::PadTransformationStrategy>(); }, R"({"type": "pad"})",
         "PadTransformationStrategy: Invalid type."},
        {[] { return std::make_unique<korvane::ParserTransformationStrategy>(); }, "1",
         "ParserTransformationStrategy: Must be an object."},
        {[] { return std::make_unique<korvane::TakeTransformationStrategy>(); }, "1",
         "TakeTransformationStrategy: Must be an object."},
        {[] { return std::make_unique<korvane::TakeTransformationStrategy>(); }, "{}",
         "TakeTransformationStrategy: No type found."},
        {[] { return std::make_unique<korvane::TakeTransformationStrategy>(); }, R"({"type": 1})",
         "TakeTransformationStrategy: Type is not a string."},
        {[] { return std::make_unique<korvane::TakeTransformationStrategy>(); }, R"({"type": "trim", "length": 1})",
         "TakeTransformationStrategy: Invalid type."},
        {[] { return std::make_unique<korvane::TrimTransformationStrategy>(); }, R"({"type": "takeEnd"})",
         "TrimTransformationStrategy: Invalid type."},
    };
    for (const Case& c : cases) {
        const std::optional<Json::Value> description = korvane::readJson(c.json);
        // This must be fatal, because the next line dereferences the optional.
        ASSERT_TRUE(description.has_value()) << c.json;
        EXPECT_EQ(c.make()->setup(*description).message, c.message) << c.json;
    }
}

TEST(Transformation, ValuesReadBeforeAFailureStay) {
    korvane::PadTransformationStrategy pad;
    Json::Value description;
    description = *korvane::readJson(R"({"type": "padEnd", "length": "5", "padding": "x"})");
    EXPECT_FALSE(pad.setup(description).ok);
    // The type is stored before the length is looked at, so the position is already set when the
    // string "5" is refused.
    EXPECT_EQ(pad.padPosition(), korvane::PadTransformationStrategy::PadPosition::end);

    korvane::ParserTransformationStrategy parser;
    description = *korvane::readJson(R"({"parser": "swissqr", "field": ["a", 3], "inputs": 0})");
    EXPECT_FALSE(parser.setup(description).ok);
    EXPECT_EQ(parser.parserKind(), korvane::ResultStatus::swissQr);
    // Path items are added one at a time: "a" is kept, and the number 3 ends the setup without
    // clearing it.
    EXPECT_EQ(parser.fieldPath(), std::vector<std::string>{"a"});

    korvane::DynamicInputStrategy dynamic;
    description = *korvane::readJson(R"({"index": "2", "failOnError": false})");
    EXPECT_FALSE(dynamic.setup(description).ok);
    EXPECT_EQ(dynamic.index(), -1);
    // The flag is taken over even though the index in the same description was refused, while the
    // index itself reads -1.
    EXPECT_FALSE(dynamic.failOnError());
}
