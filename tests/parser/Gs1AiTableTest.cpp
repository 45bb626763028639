/*
 * Checks the rows of the GS1 identifier table against the parser's lookup, the parser's behaviour
 * and an outside encoder. Rows are expanded into keys by gs1AiKeys, sampleValue builds a value of
 * a wanted length that suits the row's checker, and key and value joined go through
 * gs1test::parse. The first tests compare rows with the lookup, the next ones try the limits of
 * the lengths and the human readable form. The last one needs the zint program and is skipped
 * without it.
 */
#include "Gs1TestSupport.h"

#include "parser/Gs1AiRows.h"
#include "parser/Gs1FieldParser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using korvane::Gs1AiRow;
using korvane::Gs1Checker;
using korvane::Gs1FieldParser;
using korvane::kGs1AiRows;

namespace {

// The key of such a row lacks the last digit of the written AI, which is read as the first
// character of the value: key 310 with value 3000000 is 3103 followed by 000000. That digit counts
// towards the row's lengths.
bool hasIndicatorDigit(const Gs1AiRow& row) {
    return row.checker == Gs1Checker::amount || row.checker == Gs1Checker::decimal;
}

// Rows whose value runs to a separator or the end of the data, so one character too many is seen
// as a wrong length. The other checkers take a fixed count and leave what follows to the next key.
bool endsAtSeparator(const Gs1AiRow& row) {
    return row.checker == Gs1Checker::field || row.checker == Gs1Checker::integer ||
           row.checker == Gs1Checker::amount;
}

// A value of `length` characters that the row's checker accepts at the right length.
std::string sampleValue(const Gs1AiRow& row, std::size_t length) {
    switch (row.checker) {
    case Gs1Checker::sscc:
    case Gs1Checker::gtin:
        return std::string(length, '0');  // all zeros carry a valid check digit
    case Gs1Checker::date:
        return length == 6 ? "250731" : std::string(length, '1');
    case Gs1Checker::decimal: {
        std::string value(length, '0');
        if (length > 0)
            value[0] = '3';  // the indicator digit
        return value;
    }
    default:
        return std::string(length, row.characterSet == korvane::Gs1CharacterSet::Numeric ? '1' : 'A');
    }
}

// Has to follow sampleValue, which puts 3 in the indicator place: key 310 is reported as 3103. An
// amount field carries a literal x in place of its digit.
std::string firstFieldName(const Gs1AiRow& row, const std::string& key) {
    if (row.checker == Gs1Checker::decimal)
        return key + "3";
    if (row.checker == Gs1Checker::amount)
        return key + "x";
    return key;
}

std::vector<std::string> allKeys() {
    std::vector<std::string> keys;
    for (const Gs1AiRow& row : kGs1AiRows)
        for (const std::string& key : korvane::gs1AiKeys(row))
            keys.push_back(key);
    return keys;
}

}  // namespace

TEST(Gs1AiTable, HoldsEachKeyOnceAndNoKeyStartsAnother) {
    const auto& table = Gs1FieldParser::aiTable();
    const std::vector<std::string> keys = allKeys();
    EXPECT_EQ(table.size(), 156u);
    EXPECT_EQ(keys.size(), 156u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 156u);

    std::map<std::size_t, int> byLength;
    for (const auto& [key, entry] : table) {
        ++byLength[key.size()];
        // Tries each proper prefix; for 8008 these are 8, 80 and 800. If one were a key too, the
        // start of the data would match two identifiers.
        for (std::size_t length = 1; length < key.size(); ++length)
            EXPECT_EQ(Gs1FieldParser::findAi(key.substr(0, length)), nullptr) << key;
    }
    EXPECT_EQ(byLength, (std::map<std::size_t, int>{{2, 24}, {3, 90}, {4, 42}}));
}

TEST(Gs1AiTable, MinimumLengthsAgreeWithTheirCheckers) {
    for (const Gs1AiRow& row : kGs1AiRows) {
        SCOPED_TRACE(std::string(row.firstKey));
        // Never refuse as too short what the checker would take.
        EXPECT_LE(row.minLength, row.minimum);
        EXPECT_LE(row.minimum, row.maximum);
        if (!endsAtSeparator(row)) {
            // These checkers read their count without a length test of their own.
            EXPECT_EQ(row.minLength, row.maximum);
            EXPECT_EQ(row.minimum, row.maximum);
        }
        if (row.checker == Gs1Checker::integer || row.checker == Gs1Checker::amount) {
            EXPECT_LE(row.maximum, 19u);  // every such number fits 64 bits
        }
        for (const std::string& key : korvane::gs1AiKeys(row)) {
            const auto* entry = Gs1FieldParser::findAi(key);
            ASSERT_NE(entry, nullptr) << key;
            EXPECT_EQ(entry->minLength, row.minLength) << key;
            EXPECT_EQ(entry->indicatorDigit, hasIndicatorDigit(row)) << key;
        }
    }
    // The decimal count of 7 is one indicator digit and six digits of number.
    const std::map<Gs1Checker, std::size_t> fixedCounts = {
        {Gs1Checker::sscc, 18}, {Gs1Checker::gtin, 14}, {Gs1Checker::date, 6}, {Gs1Checker::decimal, 7}};
    for (const Gs1AiRow& row : kGs1AiRows) {
        if (fixedCounts.count(row.checker) != 0) {
            EXPECT_EQ(row.maximum, fixedCounts.at(row.checker)) << row.firstKey;
        }
    }
}

TEST(Gs1AiTable, EveryKeyTakesItsLengthsAndRefusesTheOthers) {
    for (const Gs1AiRow& row : kGs1AiRows) {
        for (const std::string& key : korvane::gs1AiKeys(row)) {
            for (const std::size_t length : {row.minimum, row.maximum}) {
                const auto result = gs1test::parse(key + sampleValue(row, length));
                EXPECT_TRUE(result->isOk()) << key << " " << length << ": " << result->errorMessage();
                ASSERT_FALSE(result->fields().empty()) << key;
                EXPECT_EQ(result->fields()[0].name, firstFieldName(row, key));
            }
            // Relies on a minimum of at least 1, as the unsigned result would wrap below zero. At
            // exactly 1 the value is empty; that is tried for plain keys but not for indicator
            // families, which would lose even their indicator digit.
            const std::size_t shorter = row.minimum - 1;
            if (shorter > 0 || !hasIndicatorDigit(row)) {
                const auto result = gs1test::parse(key + sampleValue(row, shorter));
                // Two stages can refuse a short value: a size test against minLength, then the
                // checker's own. A row with minLength below its minimum gets the second message
                // for the lengths in between.
                EXPECT_EQ(result->errorMessage(),
                          shorter < row.minLength ? "data string has illegal size" : "invalid field length")
                    << key << " " << shorter;
            }
            if (endsAtSeparator(row)) {
                const auto result = gs1test::parse(key + sampleValue(row, row.maximum + 1));
                EXPECT_EQ(result->errorMessage(), "invalid field length") << key;
            }
        }
    }
}

TEST(Gs1AiTable, EveryKeyWrittenInTheHumanReadableFormParsesBack) {
    for (const Gs1AiRow& row : kGs1AiRows) {
        for (const std::string& key : korvane::gs1AiKeys(row)) {
            const std::string data = key + sampleValue(row, row.maximum);
            const auto machine = gs1test::parse(data, {true, false, true});
            ASSERT_TRUE(machine->isOk()) << data;
            // With outputHumanReadableString set, the readable text comes as an extra last field,
            // so the machine result has one field more than the human one below.
            const std::string& text = machine->fields().back().rawString;
            const auto human = gs1test::parse(text, {false, true, false});
            ASSERT_TRUE(human->isOk()) << text << ": " << human->errorMessage();
            EXPECT_EQ(gs1test::namesAndRaw(*human).size() + 1, machine->fields().size()) << text;
            EXPECT_EQ(human->fields().front().parsed, machine->fields().front().parsed) << text;
        }
    }
}

// An independent GS1 encoder, run as a black box over every AI, tells which value
// lengths and characters GS1 allows. The keys listed here differ from GS1 on
// purpose; their limits bind as the table gives them.
TEST(Gs1AiTable, AgreesWithAnIndependentEncoderWhereItFollowsGs1) {
    if (std::system("zint --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "zint is not installed";
    // Keys in this set skip only the length cases, those in ownCharacters only the character
    // cases; 425 is in both and is not compared at all.
    const std::set<std::string> ownLengths = {"253",  "255",  "421",  "423",  "425",  "7030", "7031", "7032", "7033",
                                              "7034", "7035", "7036", "7037", "7038", "7039", "8003", "8008", "90"};
    const std::set<std::string> ownCharacters = {"243", "402", "422", "424", "425", "426", "7020"};

    struct Case {
        std::string key;
        std::string value;
        bool lengthCase;  // otherwise a character case: the last character is the one tested
    };
    std::vector<Case> cases;
    for (const Gs1AiRow& row : kGs1AiRows) {
        for (const std::string& key : korvane::gs1AiKeys(row)) {
            // For a decimal row this gives lengths 6, 7, 7 and 8. An indicator family needs at
            // least 2, since encoderLine moves the first character into the brackets and something
            // must remain after them.
            if (ownLengths.count(key) == 0)
                for (const std::size_t length : {row.minimum - 1, row.minimum, row.maximum, row.maximum + 1})
                    if (length >= (hasIndicatorDigit(row) ? 2u : 1u))
                        cases.push_back({key, sampleValue(row, length), true});
            // The three characters tell the sets apart: Numeric refuses all of them, Alphanumeric
            // takes only A, and Cset82 takes A and the hyphen. The ones in front bring the value
            // to the minimum length.
            if (ownCharacters.count(key) == 0)
                for (const char c : {'A', '-', '#'})
                    cases.push_back({key, std::string(row.minimum - 1, '1') + c, false});
        }
    }

    // The encoder writes indicator families as four-digit AIs.
    auto encoderLine = [](const Case& c) {
        const bool indicator = Gs1FieldParser::findAi(c.key)->indicatorDigit;
        return indicator ? "[" + c.key + c.value[0] + "]" + c.value.substr(1) : "[" + c.key + "]" + c.value;
    };
    char path[] = "/tmp/gs1_encoder_cases_XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    {
        // The inner block closes the stream, which writes out the cases before the encoder opens
        // the file.
        std::ofstream file(path);
        for (const Case& c : cases)
            file << encoderLine(c) << '\n';
    }
    std::map<std::size_t, std::vector<std::string>> messages;  // by line, from 1
    // The order of the redirections matters: stderr goes to the pipe first and only then is stdout
    // dropped. Swapped, both would end in /dev/null and no message would arrive.
    const std::string command = std::string("zint -b 71 --gs1 --batch --dump -i ") + path + " 2>&1 >/dev/null";
    FILE* const encoder = popen(command.c_str(), "r");
    ASSERT_NE(encoder, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, encoder) != nullptr) {
        std::size_t line = 0;
        int consumed = 0;
        if (std::sscanf(buffer, "On line %zu: %n", &line, &consumed) == 1 && consumed > 0)
            messages[line].push_back(buffer + consumed);
    }
    pclose(encoder);
    std::remove(path);

    int compared = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::vector<std::string>& said = messages[i + 1];
        const auto result = gs1test::parse(c.key + c.value);
        const std::string& ours = result->errorMessage();
        if (c.lengthCase) {
            bool encoderRefuses = false;
            for (const std::string& message : said)
                encoderRefuses |= message.rfind("Error 259:", 0) == 0;
            const bool weRefuse = ours == "invalid field length" || ours == "data string has illegal size" ||
                                  ours == "invalid AI";  // a fixed-length value followed by one more character
            EXPECT_EQ(weRefuse, encoderRefuses) << encoderLine(c) << ": " << ours;
            ++compared;
            continue;
        }
        // The encoder reports one fault per line; only a line silent or about the tested character counts.
        const std::string line = encoderLine(c);
        // The number of characters after the bracket is the place of the last one, counted from 1:
        // for [3101]11111A it is 12 - 5 - 1 = 6.
        const std::string position = "position " + std::to_string(line.size() - line.find(']') - 1) + ": ";
        bool aboutTested = false;
        for (const std::string& message : said)
            aboutTested |= message.find(position + "Non-numeric") != std::string::npos ||
                           message.find(position + "Invalid CSET") != std::string::npos;
        if (!said.empty() && !aboutTested)
            continue;
        // A failure with another message, such as a wrong check digit, counts as taking the
        // character.
        const bool weRefuse = ours.rfind("unexpected character", 0) == 0 || ours == "field data must be numeric" ||
                              ours == "quantity must be numerical" || ours == "identifier data must be numerical" ||
                              ours == "date field must be numeric";
        EXPECT_EQ(weRefuse, aboutTested) << line << ": " << ours;
        ++compared;
    }
    // Guards against a run that passes because the skips above left hardly anything to compare.
    EXPECT_GT(compared, 800);
}
