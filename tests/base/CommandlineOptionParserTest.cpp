/*
 * Feeds argument lists to the command-line parser and checks the converted values, error texts and
 * usage text. Options are first registered with the variable that receives their value; parse then
 * fills these variables, so they must still exist when it runs. A parser can be used again, and
 * several tests parse twice with one object.
 */
#include "base/KbCommandlineOptionParser.h"

#include <gtest/gtest.h>

namespace {

// The first argument is the program's name, as in main. An empty list passes a count of 0.
bool parse(KbCommandlineOptionParser& parser, std::vector<const char*> arguments) {
    return parser.parse(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandlineOptionParser, HelpByShortOrLongName) {
    for (const char* name : {"--help", "-?"}) {
        KbCommandlineOptionParser parser;
        EXPECT_TRUE(parse(parser, {"prog", name})) << name;
        EXPECT_TRUE(parser.helpRequested());
        EXPECT_EQ(parser.errorText(), "");
        // Parsing again without the option must clear the earlier help request.
        EXPECT_TRUE(parse(parser, {"prog"}));
        EXPECT_FALSE(parser.helpRequested());
    }
}

TEST(CommandlineOptionParser, ErrorMessages) {
    KbValue<int32_t> width;
    KbValue<int32_t> height;
    struct Case { std::vector<const char*> arguments; const char* error; };
    // Names must match exactly: -h is not taken as the start of -h2, and case counts. A plain word
    // is malformed here because no positional option is registered. The missing mandatory option
    // is named by its short form, a rejected argument by the name that was typed.
    const Case cases[] = {
        {{}, "No data to parse."},
        {{"prog", "-h"}, "Invalid command line option '-h'."},
        {{"prog", "--HELP"}, "Invalid command line option '--HELP'."},
        {{"prog", "word"}, "Malformed command line option 'word'."},
        {{"prog", ""}, "Malformed command line option ''."},
        {{"prog", "-w"}, "Missing argument for option '-w'."},
        {{"prog", "--height", "3"}, "Mandatory option '-w' was not set."},
        {{"prog", "--width", "-5"}, "Invalid argument '-5' for option '--width'."},
    };
    for (const Case& c : cases) {
        KbCommandlineOptionParser parser;
        // The validator gets the converted value through its base type; the cast is valid because
        // width, registered here, is a KbValue<int32_t>.
        parser.addMandatoryOption("-w", "--width", "image width", width,
                                  [](const KbIValue* v) {
                                      return static_cast<const KbValue<int32_t>*>(v)->value >= 0;
                                  });
        parser.addOption("-h2", "--height", "image height", height);
        EXPECT_FALSE(parse(parser, c.arguments));
        EXPECT_EQ(parser.errorText(), c.error);
    }
}

// Both names of an option write to the same variable, so --count 12 replaces the 0 that abc gave.
// The bool option takes no argument, or it would swallow --count.
TEST(CommandlineOptionParser, ValuesConvertAndTheLastOneWins) {
    KbValue<int32_t> count;
    KbValue<std::vector<float>> scales;
    KbValue<bool> verbose;
    KbCommandlineOptionParser parser;
    parser.addOption("-n", "--count", "count", count);
    parser.addOption("-s", "--scales", "scales", scales);
    parser.addOption("-v", "--verbose", "verbose", verbose);
    ASSERT_TRUE(parse(parser, {"prog", "-n", "abc", "-s", "0.5,2", "-v", "--count", "12"}));
    EXPECT_EQ(count.value, 12);
    EXPECT_EQ(scales.value, (std::vector<float>{0.5f, 2.0f}));
    EXPECT_TRUE(verbose.value);

    ASSERT_TRUE(parse(parser, {"prog", "-n", "abc"}));
    EXPECT_EQ(count.value, 0);  // text that is no number converts, only a validator rejects
}

// What follows an option that takes a value is its argument, whatever it looks like; -7 is not
// looked up as an option.
TEST(CommandlineOptionParser, AnArgumentValueMayBeginWithADash) {
    KbValue<int32_t> offset;
    KbCommandlineOptionParser parser;
    parser.addOption("-o", "--offset", "offset", offset);
    ASSERT_TRUE(parse(parser, {"prog", "-o", "-7"}));
    EXPECT_EQ(offset.value, -7);
}

// Options with empty names are positional. Both variables receive first and then second, so both
// end with the latter, and -? in between is still seen as an option. Having no name, a missing one
// is reported by its description.
TEST(CommandlineOptionParser, PositionalOptionsAllTakeEachPlainArgument) {
    KbValue<std::string> input;
    KbValue<std::string> copy;
    KbCommandlineOptionParser parser;
    parser.addMandatoryOption("", "", "<input>", input);
    parser.addOption("", "", "<copy>", copy);
    EXPECT_FALSE(parse(parser, {"prog"}));
    EXPECT_EQ(parser.errorText(), "Mandatory argument '<input>' was not set.");
    ASSERT_TRUE(parse(parser, {"prog", "first", "-?", "second"}));
    EXPECT_EQ(input.value, "second");
    EXPECT_EQ(copy.value, "second");
    EXPECT_TRUE(parser.helpRequested());
}

// Without a parse the program's name is empty, hence the two spaces after the colon, and without
// positional options the brackets stay empty. The help option is there without being registered.
TEST(CommandlineOptionParser, UsageBeforeAnyParse) {
    KbCommandlineOptionParser parser;
    EXPECT_EQ(parser.usage(),
              "Syntax:  [Options] []\nOptions:\n\t-?, --help \tdisplays this message\n");
}

// The options come out as -?, -A, -b although -b was registered before -A. The positional one
// appears only in the syntax line and is not in the list.
TEST(CommandlineOptionParser, UsageSortsByShortNameIgnoringCase) {
    KbValue<int32_t> a, b;
    KbValue<std::string> file;
    KbCommandlineOptionParser parser;
    parser.addOption("-b", "--beta", "second", b);
    parser.addOption("-A", "--alpha", "first", a);
    parser.addOption("", "", "<file>", file);
    ASSERT_TRUE(parse(parser, {"tool", "x.png"}));
    EXPECT_EQ(parser.usage(),
              "Syntax: tool [Options] [<file>]\nOptions:\n"
              "\t-?, --help \tdisplays this message\n"
              "\t-A, --alpha \tfirst\n"
              "\t-b, --beta \tsecond\n");
}

}  // namespace
