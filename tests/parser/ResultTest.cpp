/*
 * Pins down how a parse result stores fields, finds them by name, turns them into JSON and records
 * a failure. Fields are appended with addField and read back through fields(), findField and
 * toJson, which all show the same list; fail changes the status but leaves that list alone.
 */
#include "parser/Result.h"

#include <gtest/gtest.h>

using korvane::Result;
using korvane::ResultStatus;

namespace {

Json::Value gtinObject() {
    Json::Value object(Json::objectValue);
    object["company_prefix"] = "0012345";
    object["item_reference"] = "67890";
    return object;
}

}  // namespace

// Repeated and empty names are stored like others, and a look-up gives the first match: "10" finds
// "A", not "B".
TEST(Result, FieldsKeepTheirOrderAndRepeatedNames) {
    Result result(ResultStatus::gs1Ai);
    result.addField("10", "A", "A");
    result.addField("", "", Json::Value());
    result.addField("10", "B", "B");
    ASSERT_EQ(result.fields().size(), 3u);
    EXPECT_EQ(result.fields()[2].rawString, "B");
    ASSERT_NE(result.findField("10"), nullptr);
    EXPECT_EQ(result.findField("10")->rawString, "A");
    // Comparing addresses shows that findField points at the stored element itself, not at a copy.
    EXPECT_EQ(result.findField(""), &result.fields()[1]);
    EXPECT_EQ(result.toJson().size(), 3u);
}

TEST(Result, LookUpComparesAllBytesExactly) {
    Result result(ResultStatus::hibc);
    result.addField("Lot", "1", "1");
    // The explicit length keeps the bytes after the NUL; without it the name would end at "a".
    result.addField(std::string("a\0b", 3), "2", "2");
    EXPECT_EQ(result.findField("lot"), nullptr);
    EXPECT_EQ(result.findField(std::string_view("Lot\0", 4)), nullptr);
    EXPECT_EQ(result.findField("Lo"), nullptr);
    EXPECT_EQ(result.findField("a"), nullptr);
    ASSERT_NE(result.findField(std::string_view("a\0b", 3)), nullptr);
    EXPECT_EQ(result.findField(std::string_view("a\0b", 3))->rawString, "2");
}

TEST(Result, JsonTextIsByteExactForNoneOneAndTwoFields) {
    Result result(ResultStatus::gs1Ai);
    // No fields give null, not an empty array.
    EXPECT_TRUE(result.toJson().isNull());
    EXPECT_EQ(result.toJsonString(), "null\n");

    result.addField("01", "00012345678905", gtinObject());
    // JsonCpp keeps object members sorted by name, so the key order here does not depend on the
    // order in which they were set.
    EXPECT_EQ(result.toJsonString(),
              "[\n"
              "   {\n"
              "      \"name\" : \"01\",\n"
              "      \"parsed\" : {\n"
              "         \"company_prefix\" : \"0012345\",\n"
              "         \"item_reference\" : \"67890\"\n"
              "      },\n"
              "      \"rawString\" : \"00012345678905\"\n"
              "   }\n"
              "]\n");

    Result two(ResultStatus::gs1Ai);
    two.addField("30", "00012", 12);
    // A null value is still written as a member, so each field has the same three keys.
    two.addField("unread", "?", Json::Value());
    EXPECT_EQ(two.toJsonString(),
              "[\n"
              "   {\n"
              "      \"name\" : \"30\",\n"
              "      \"parsed\" : 12,\n"
              "      \"rawString\" : \"00012\"\n"
              "   },\n"
              "   {\n"
              "      \"name\" : \"unread\",\n"
              "      \"parsed\" : null,\n"
              "      \"rawString\" : \"?\"\n"
              "   }\n"
              "]\n");
}

TEST(Result, FailureKeepsTheFieldsBefore) {
    Result result(ResultStatus::gs1Ai);
    EXPECT_TRUE(result.isOk());
    result.addField("10", "ABC", "ABC");
    // failed replaces gs1Ai, so after a failure the status no longer tells which kind of code was
    // read.
    result.fail("invalid AI");
    EXPECT_FALSE(result.isOk());
    EXPECT_EQ(result.status(), ResultStatus::failed);
    EXPECT_EQ(result.errorMessage(), "invalid AI");
    ASSERT_EQ(result.toJson().size(), 1u);
    EXPECT_EQ(result.toJson()[0]["rawString"].asString(), "ABC");
}
