/*
 * Checks loading, lookup and saving of key=value text files, and typed reading of JSON members.
 * The fixture writes a file into its temporary directory, a KbSettingsFile loads it in its
 * constructor, and the tests then ask loaded() and get() what arrived. A failed load still keeps
 * the entries read before the bad line. The JSON tests need no files: they parse a literal and
 * compare either the value or the exact error text.
 */
#include "base/KbJsonField.h"
#include "base/KbSettingsFile.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <sstream>

namespace {

// GoogleTest constructs a new fixture for each test, so no directory_ object is shared between
// tests.
class SettingsFile : public ::testing::Test {
protected:
    // Binary mode keeps carriage returns and line feeds exactly as given. The temporary stream
    // closes at the end of its statement, so the content is written out before the path is
    // returned.
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = directory_.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string read(const std::string& path) {
        std::ostringstream content;
        content << std::ifstream(path, std::ios::binary).rdbuf();
        return content.str();
    }
    std::string text(const KbSettingsFile& file, const std::string& key) {
        // The marker tells a missing key from one with an empty value, since get() leaves the
        // target alone when it finds nothing.
        KbValue<std::string> value("<absent>");
        file.get(key, value);
        return value.value;
    }

    TemporaryDirectory directory_;
};

TEST_F(SettingsFile, CommentsEmptyLinesAndAMissingFinalLineFeed) {
    const KbSettingsFile file(write("a.kv", "width=640\n#width=1\n\nheight=480"));
    ASSERT_TRUE(file.loaded());
    KbValue<int32_t> width;
    ASSERT_TRUE(file.get("width", width));
    EXPECT_EQ(width.value, 640);
    EXPECT_EQ(text(file, "height"), "480");
    EXPECT_FALSE(file.contains("#width"));
}

TEST_F(SettingsFile, CarriageReturnLineFeedLoadsLikeLineFeed) {
    const KbSettingsFile unix(write("unix.kv", "a=1\nlist=1,2,3\n# note\n"));
    const KbSettingsFile dos(write("dos.kv", "a=1\r\nlist=1,2,3\r\n# note\r\n"));
    ASSERT_TRUE(dos.loaded());
    for (const KbSettingsFile* file : {&unix, &dos}) {
        KbValue<std::vector<int32_t>> list;
        ASSERT_TRUE(file->get("list", list));
        EXPECT_EQ(list.value, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(text(*file, "a"), "1");
    }
}

TEST_F(SettingsFile, KeysAndValuesAreKeptVerbatim) {
    // The first separator splits the line, so a=b is a value. A later key replaces an earlier one,
    // the empty string is a valid key, and spaces are kept, which makes " #x" a key and not a
    // comment.
    const KbSettingsFile file(write("v.kv", "key=a=b\n=x\na = b\n #x=y\nkey=last\n"));
    ASSERT_TRUE(file.loaded());
    EXPECT_EQ(text(file, "key"), "last");
    EXPECT_EQ(text(file, ""), "x");
    EXPECT_EQ(text(file, "a "), " b");
    EXPECT_EQ(text(file, " #x"), "y");
    const KbSettingsFile separators(write("s.kv", "k=a=b\n"));
    EXPECT_EQ(text(separators, "k"), "a=b");
}

TEST_F(SettingsFile, OtherSeparator) {
    const KbSettingsFile file(write("c.kv", "k:v=w\n"), ':');
    EXPECT_EQ(text(file, "k"), "v=w");
}

TEST_F(SettingsFile, LineWithoutSeparatorEndsLoadingWithFailure) {
    // The second line holds a lone carriage return. It is not taken as empty, has no separator and
    // stops the loading, so b is not reached while a stays.
    const KbSettingsFile file(write("bad.kv", "a=1\n\r\nb=2\n"));
    EXPECT_FALSE(file.loaded());
    EXPECT_EQ(text(file, "a"), "1");
    EXPECT_FALSE(file.contains("b"));
    EXPECT_FALSE(KbSettingsFile(directory_.path() + "/missing.kv").loaded());
}

TEST_F(SettingsFile, GetOfAMissingKeyLeavesTheTarget) {
    const KbSettingsFile file(write("g.kv", "a=1\n"));
    KbValue<float> scale(2.5f);
    EXPECT_FALSE(file.get("scale", scale));
    EXPECT_EQ(scale.value, 2.5f);
}

TEST_F(SettingsFile, SaveWritesSortedTextAndReadsBack) {
    // The keys go in as b, a, c, so the sorted order in the file comes from the class and not from
    // the calls.
    KbSettingsFile file;
    file.set("b", KbValue<float>(0.5f));
    file.set("a", KbValue<std::vector<int32_t>>({1, -2}));
    file.set("c", KbValue<bool>(true));
    const std::string path = directory_.path() + "/out.kv";
    ASSERT_TRUE(file.save(path));
    EXPECT_EQ(read(path), "a=1,-2\nb=0.5\nc=true\n");
    const KbSettingsFile back(path);
    KbValue<float> b;
    ASSERT_TRUE(back.get("b", b));
    EXPECT_EQ(b.value, 0.5f);
}

TEST_F(SettingsFile, SaveReportsWhatCouldNotBeWritten) {
    KbSettingsFile file;
    file.set("a", KbValue<std::string>("1"));
    EXPECT_FALSE(file.save(directory_.path() + "/no/such/dir/out.kv"));
    // A device that accepts the open and refuses every write: the data never reached disk.
    EXPECT_FALSE(file.save("/dev/full"));
}

Json::Value parseJson(const std::string& text) {
    Json::Value value;
    std::istringstream(text) >> value;
    return value;
}

TEST(JsonField, TypedMembersWithDefaults) {
    // 3.0 is a whole number and passes as int; 2147483648 is one above INT32_MAX and must not.
    const Json::Value object =
        parseJson(R"({"flag": true, "int": 3.0, "big": 2147483648, "neg": -5, "text": "x",
                     "half": 3.5, "null": null})");
    EXPECT_TRUE(kbReadJsonField<bool>(object, "flag", false, true).value());
    EXPECT_EQ(kbReadJsonField<int>(object, "int", 0, true).value(), 3);
    EXPECT_EQ(kbReadJsonField<int>(object, "neg", 0, true).value(), -5);
    EXPECT_EQ(kbReadJsonField<std::string>(object, "text", "", true).value(), "x");
    EXPECT_EQ(kbReadJsonField<int>(object, "absent", 7, false).value(), 7);
    EXPECT_EQ(kbReadJsonField<std::string>(object, "absent", "dflt", false).value(), "dflt");

    struct Case { KbJsonFieldResult<int> result; const char* error; };
    // The default helps when the member is absent and the last argument, which marks it as
    // required, is false. A member that is present with the wrong type, null included, is an error
    // even though a default is given.
    const Case cases[] = {
        {kbReadJsonField<int>(object, "half", 0, false), "expected int type for field 'half'"},
        {kbReadJsonField<int>(object, "flag", 0, false), "expected int type for field 'flag'"},
        {kbReadJsonField<int>(object, "big", 0, false), "expected int type for field 'big'"},
        {kbReadJsonField<int>(object, "null", 0, false), "expected int type for field 'null'"},
        {kbReadJsonField<int>(object, "absent", 0, true), "missing required field 'absent'"},
        {kbReadJsonField<int>(parseJson("[1]"), "x", 0, false),
         "can't retrieve int  member from non-object"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.result.ok()) << c.error;
        EXPECT_EQ(c.result.error(), c.error);
    }
    EXPECT_EQ(kbReadJsonField<bool>(parseJson("[true]"), "x", false, false).error(),
              "can't retrieve bool  member from non-object");
    EXPECT_EQ(kbReadJsonField<std::string>(object, "int", "", false).error(),
              "expected string type for field 'int'");
    EXPECT_EQ(kbReadJsonField<bool>(object, "int", false, false).error(),
              "expected bool type for field 'int'");
}

}  // namespace
