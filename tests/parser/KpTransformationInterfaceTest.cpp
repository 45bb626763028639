/*
 * Exercises the C interface for transformations: one is configured from JSON, run over an array of
 * input records, and its outcome read back from an output record. The fixture owns one
 * transformation and a list of records, which its helpers fill and its teardown frees. Texts are
 * compared with their closing NUL, since the lengths count it. The last two tests do without the
 * fixture and show which null arguments are accepted and which abort the process.
 */
#include "KpTestSupport.h"

#include "korvane/kp_transformation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

extern "C" int kpTransformFromC(void);

namespace {

using kptest::someContext;
using kptest::textOf;

// A transformation and the records made for it, freed at the end of each test.
class KpTransformationTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so records already kept do not leak. A null transformation_
    // is fine, as kp_transformation_free accepts null.
    void TearDown() override {
        for (KpOpaqueTransformationData* record : records_)
            kp_transformation_data_free(record);
        kp_transformation_free(transformation_);
    }

    // Hands the record over to TearDown and returns it for use in place. Keep a record once and do
    // not free it by hand, or it is freed twice; null may be kept.
    KpOpaqueTransformationData* keep(KpOpaqueTransformationData* record) {
        records_.push_back(record);
        return record;
    }
    KpOpaqueTransformationData* input(std::string_view text) {
        return keep(kp_transformation_data_new_no_raw("text", text.data(), text.size()));
    }
    // Copies the answer's text before freeing it. The tests take an empty result as success; a
    // failure gives the message with its NUL, so comparisons must include that NUL.
    std::string configure(std::string_view json) {
        const KpData answer = kp_transformation_from_json(transformation_, json.data(), json.size());
        const std::string message = textOf(answer);
        kp_data_free(answer);
        return message;
    }
    // A failed run is expected to deliver a record as well, from which the tests read the error.
    // The result starts as null so that keep gets a harmless value if the call writes none.
    KpOpaqueTransformationData* run(const std::vector<KpOpaqueTransformationData*>& inputs, bool expectOk) {
        KpOpaqueTransformationData* result = nullptr;
        EXPECT_EQ(kp_transformation_transform_data(transformation_, inputs.data(), inputs.size(), &result), expectOk);
        return keep(result);
    }

    KpOpaqueTransformation* transformation_ = kp_transformation_new();
    std::vector<KpOpaqueTransformationData*> records_;
};

}  // namespace

TEST(KpTransformation, TheHeaderServesACProgram) { EXPECT_EQ(kpTransformFromC(), 0); }

TEST_F(KpTransformationTest, ANewTransformationFails) {
    const KpOpaqueTransformationData* result = run({}, false);
    EXPECT_FALSE(kp_transformation_data_is_ok(result));
    // The length is given because a std::string built from a literal alone stops at the first NUL:
    // 9 letters and the NUL make 10.
    EXPECT_EQ(textOf(kp_transformation_data_get_type(result)), std::string("transform\0", 10));
    EXPECT_EQ(textOf(kp_transformation_data_get_error_message(result)),
              std::string("NullTransformationStrategy: No strategy was set for the transformation") + '\0');
    // The value of a failed run is an empty text, not null: its length of 1 is the NUL alone. With
    // owned at 0 the bytes stay with the record, so the test does not free them.
    const KpData value = kp_transformation_data_get_string_value(result);
    ASSERT_NE(value.data, nullptr);
    EXPECT_EQ(value.length, 1u);
    EXPECT_EQ(value.owned, 0);
}

TEST_F(KpTransformationTest, ConfiguredFromJsonItRunsOnCopiesOfTheInputs) {
    EXPECT_EQ(configure(R"("fixed")"), "");
    KpOpaqueTransformationData* result = nullptr;
    EXPECT_TRUE(kp_transformation_transform_data(transformation_, nullptr, 0, &result));
    keep(result);
    EXPECT_EQ(textOf(kp_transformation_data_get_string_value(result)), std::string("fixed\0", 6));
    EXPECT_EQ(kp_transformation_data_get_error_message(result).data, nullptr);

    EXPECT_EQ(configure(R"({"type": "takeEnd", "length": 2, "inputs": [0, 1]})"), "");
    // Not passed to keep, because both are freed by hand before the output is read.
    KpOpaqueTransformationData* first = kp_transformation_data_new_no_raw("a", "AB", 2);
    KpOpaqueTransformationData* second = kp_transformation_data_new_no_raw("b", "CD", 2);
    KpOpaqueTransformationData* output = nullptr;
    KpOpaqueTransformationData* const inputs[] = {first, second};
    EXPECT_TRUE(kp_transformation_transform_data(transformation_, inputs, 2, &output));
    kp_transformation_data_free(first);  // the caller's records may go at once
    kp_transformation_data_free(second);
    kp_transformation_free(transformation_);  // and the output outlives the transformation
    // Cleared so that TearDown does not free it a second time.
    transformation_ = nullptr;
    keep(output);
    EXPECT_EQ(textOf(kp_transformation_data_get_string_value(output)), std::string("CD\0", 3));
    EXPECT_EQ(textOf(kp_transformation_data_get_byte_value(output)), std::string("CD\0", 3));
}

TEST_F(KpTransformationTest, RecordsKeepTheirTextAndBytesApart) {
    // The explicit length keeps the byte after the inner NUL. Read back, the value has 4 bytes,
    // counting the closing NUL.
    const std::string bytes("r\0w", 3);
    const KpOpaqueTransformationData* raw = keep(kp_transformation_data_new("code", "text", 4, bytes.data(), 3));
    EXPECT_TRUE(kp_transformation_data_is_ok(raw));
    EXPECT_EQ(textOf(kp_transformation_data_get_type(raw)), std::string("code\0", 5));
    EXPECT_EQ(textOf(kp_transformation_data_get_string_value(raw)), std::string("text\0", 5));
    EXPECT_EQ(textOf(kp_transformation_data_get_byte_value(raw)), bytes + '\0');
    EXPECT_EQ(kp_transformation_data_get_byte_value(raw).owned, 0);

    // Made without raw bytes, a record gives its text as its byte value.
    const KpOpaqueTransformationData* same = input("both");
    EXPECT_EQ(textOf(kp_transformation_data_get_byte_value(same)), std::string("both\0", 5));

    const KpOpaqueTransformationData* empty = keep(kp_transformation_data_new("", nullptr, 0, nullptr, 0));
    const KpData type = kp_transformation_data_get_type(empty);
    ASSERT_NE(type.data, nullptr);
    EXPECT_EQ(type.length, 1u);
    EXPECT_EQ(kp_transformation_data_get_byte_value(empty).length, 1u);

    // The dynamic input hands on the bytes, the others the text.
    EXPECT_EQ(configure("0"), "");
    const KpOpaqueTransformationData* passed = run({const_cast<KpOpaqueTransformationData*>(raw)}, true);
    EXPECT_EQ(textOf(kp_transformation_data_get_byte_value(passed)), bytes + '\0');
}

TEST_F(KpTransformationTest, FailedOutputsFailTheNextTransformation) {
    // "4x" contains a digit, but the validation wants the whole text to match, so it fails. The
    // doubled backslash is JSON's escape for one.
    EXPECT_EQ(configure(R"({"type": "validation", "regex": "\\d+", "inputs": [0]})"), "");
    KpOpaqueTransformationData* failed = run({input("4x")}, false);
    EXPECT_EQ(textOf(kp_transformation_data_get_error_message(failed)),
              std::string("RegexTransformationStrategy: Failed to match regex.") + '\0');

    // This static strategy selects no inputs, yet the run fails: a failed record in the array is
    // enough, here at index 1 behind a good one. The new message wraps the old one.
    EXPECT_EQ(configure(R"({"type": "static", "value": "x", "inputs": []})"), "");
    const KpOpaqueTransformationData* next = run({input("ok"), failed}, false);
    EXPECT_EQ(textOf(kp_transformation_data_get_error_message(next)),
              "Transformation: Inputs failed ([global] RegexTransformationStrategy: Failed to match regex.)" +
                  std::string(1, '\0'));
}

TEST_F(KpTransformationTest, ConfigurationFailuresComeBackAsOwnedMessages) {
    const KpData unreadable = kp_transformation_from_json(transformation_, "{", 1);
    EXPECT_EQ(textOf(unreadable), std::string("Could not parse JSON options.\0", 30));
    EXPECT_EQ(unreadable.length, 30u);
    EXPECT_EQ(unreadable.owned, 1);
    kp_data_free(unreadable);
    // Arrays nested 1001 deep are well-formed JSON, yet they are refused with the same message as
    // broken text.
    EXPECT_EQ(configure(std::string(1001, '[') + std::string(1001, ']')), std::string("Could not parse JSON options.\0", 30));
    EXPECT_EQ(configure(""), std::string("Could not parse JSON options.\0", 30));
    // A pattern that does not compile passes the configuration; the error shows up when the
    // transformation runs.
    EXPECT_EQ(configure(R"({"type": "regex", "regex": "("})"), "");
    const KpOpaqueTransformationData* invalid = run({}, false);
    EXPECT_EQ(textOf(kp_transformation_data_get_error_message(invalid)),
              std::string("RegexTransformationStrategy: Invalid regex.") + '\0');
}

TEST(KpTransformation, NullHandlesThatAreAccepted) {
    kp_transformation_free(nullptr);
    kp_transformation_data_free(nullptr);
    // A marker address that is not dereferenced. It must survive the call, which shows that a null
    // transformation leaves the output pointer alone.
    KpOpaqueTransformationData* untouched = reinterpret_cast<KpOpaqueTransformationData*>(0x1);
    EXPECT_FALSE(kp_transformation_transform_data(nullptr, nullptr, 3, &untouched));
    EXPECT_EQ(untouched, reinterpret_cast<KpOpaqueTransformationData*>(0x1));
    EXPECT_FALSE(kp_transformation_transform_data(nullptr, nullptr, 0, nullptr));

    int32_t status = 0;
    KpOpaqueTransformation* transformation = kp_transformation_new_with_context(someContext(), &status);
    EXPECT_NE(transformation, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(kp_transformation_transform_data(transformation, nullptr, 0, nullptr));
    kp_transformation_free(transformation);
    kp_transformation_free(kp_transformation_new_with_context(someContext(), nullptr));
}

// EXPECT_DEATH runs each call in a child process, so an abort there leaves this process and its
// two handles usable for the next case. Without a fixture, they are freed by hand at the end.
TEST(KpTransformationDeathTest, NullArgumentsAbortWithTheirNames) {
    KpOpaqueTransformation* transformation = kp_transformation_new();
    KpOpaqueTransformationData* record = kp_transformation_data_new_no_raw("t", "x", 1);
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {[] { kp_transformation_new_with_context(nullptr, nullptr); },
         "kp_transformation_new_with_context: context must not be null\n"},
        {[] { kp_transformation_from_json(nullptr, "1", 1); },
         "kp_transformation_from_json: transformation must not be null\n"},
        {[=] { kp_transformation_from_json(transformation, nullptr, 1); },
         "kp_transformation_from_json: json must not be null\n"},
        {[=] { kp_transformation_transform_data(transformation, nullptr, 1, nullptr); },
         "kp_transformation_transform_data: inputs must not be null\n"},
        {[=] {
             // The first record is valid, so the check has to walk on to index 1, which the
             // message names.
             KpOpaqueTransformationData* const inputs[] = {record, nullptr};
             kp_transformation_transform_data(transformation, inputs, 2, nullptr);
         },
         "kp_transformation_transform_data: inputs[1] must not be null\n"},
        {[] { kp_transformation_data_new_no_raw(nullptr, "x", 1); },
         "kp_transformation_data_new_no_raw: type must not be null\n"},
        {[] { kp_transformation_data_new_no_raw("t", nullptr, 1); },
         "kp_transformation_data_new_no_raw: data must not be null\n"},
        {[] { kp_transformation_data_new(nullptr, "x", 1, "x", 1); },
         "kp_transformation_data_new: type must not be null\n"},
        {[] { kp_transformation_data_new("t", nullptr, 1, "x", 1); },
         "kp_transformation_data_new: data must not be null\n"},
        {[] { kp_transformation_data_new("t", "x", 1, nullptr, 1); },
         "kp_transformation_data_new: raw must not be null\n"},
        {[] { kp_transformation_data_is_ok(nullptr); }, "kp_transformation_data_is_ok: data must not be null\n"},
        {[] { kp_transformation_data_get_error_message(nullptr); },
         "kp_transformation_data_get_error_message: data must not be null\n"},
        {[] { kp_transformation_data_get_type(nullptr); }, "kp_transformation_data_get_type: data must not be null\n"},
        {[] { kp_transformation_data_get_string_value(nullptr); },
         "kp_transformation_data_get_string_value: data must not be null\n"},
        {[] { kp_transformation_data_get_byte_value(nullptr); },
         "kp_transformation_data_get_byte_value: data must not be null\n"},
    };
    // Eq compares the whole of stderr. Given as a plain string, the message would be a regular
    // expression, in which inputs[1] means inputs1.
    for (const Case& c : cases)
        EXPECT_DEATH(c.call(), ::testing::Eq(c.message));
    kp_transformation_data_free(record);
    kp_transformation_free(transformation);
}
