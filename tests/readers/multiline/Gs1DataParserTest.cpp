/*
 * Builds GS1 bit strings by hand, field by field, and checks the element strings the parser
 * returns for them, in the expanded and the composite form. The cases are written as text, turned
 * into bits by bitsOf and handed to a new parser for each call, so no case depends on an earlier
 * one. Further tests feed fields whose values or lengths are out of range and expect an exception,
 * and a last one runs random bits through both entry points.
 */
#include "readers/multiline/BcGs1DataParser.h"
#include "readers/twod/Exception.h"

#include "readers/multiline/Gs1Bits.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {

using gs1test::bitsOf;
using gs1test::field;

const std::string GS = "\x1D";

// Two digits in 7 bits, with 10 standing for FNC1: digits(1, 2) is 11 + 2 + 8 = 31. The 8 keeps
// each value from starting with 0000, which the cases use to leave numeric mode. The pair (10, 10)
// would give 128, which no longer fits.
std::string digits(unsigned first, unsigned second) { return field(11 * first + second + 8, 7); }

// The GTIN groups 123 456 789 012 of 91234567890121 and 01234567890128.
const std::string kGtinGroups = field(123, 10) + field(456, 10) + field(789, 10) + field(12, 10);

std::string expanded(const std::string& bits) { return BcGs1DataParser().parseExpandedBits(bitsOf(bits)); }
std::string composite(const std::string& bits) { return BcGs1DataParser().parseCompositeBits(bitsOf(bits)).text; }

TEST(Gs1ExpandedData, DecodesEachEncodationMethod) {
    struct Case {
        const char* name;
        std::string bits;
        std::string text;
    };
    // A weight's leading digit goes into its AI: 312345 gives 3103 and 012345. For 3202 and 3203
    // the limit is 10000, which is taken off from there on. A date is (year * 384) + (month - 1) *
    // 32 + day, so 2862 = 7 * 384 + 5 * 32 + 14 is 070614, and 38400 means no date.
    const Case cases[] = {
        {"01 and other AIs", "0" "1" "00" "0000" + kGtinGroups + digits(1, 0) + digits(1, 2), "0101234567890128" "1012" + GS},
        {"general purpose only", "0" "00" "00" + digits(1, 0) + digits(1, 2), "1012" + GS},
        {"3103", "0" "0100" + kGtinGroups + field(1234, 15), "0191234567890121" "3103001234"},
        {"3202", "0" "0101" + kGtinGroups + field(9999, 15), "0191234567890121" "3202009999"},
        {"3203", "0" "0101" + kGtinGroups + field(10000, 15), "0191234567890121" "3203000000"},
        {"310x and 15", "0" "0111100" + kGtinGroups + field(312345, 20) + field(2862, 16),
         "0191234567890121" "3103012345" "15070614"},
        {"320x without date", "0" "0111001" + kGtinGroups + field(312345, 20) + field(38400, 16),
         "0191234567890121" "3203012345"},
        {"day zero", "0" "0111110" + kGtinGroups + field(5, 20) + field(0, 16),
         "0191234567890121" "3100000005" "17000100"},
        {"393x", "0" "01101" "00" + kGtinGroups + field(1, 2) + field(978, 10) + digits(1, 9) + digits(9, 10),
         "0191234567890121" "3931" "978" "199" + GS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expanded(c.bits), c.text) << c.name;
}

// digits(2, 10) holds the price's last digit and the FNC1 that ends it, so the next AI starts on a
// fresh pair.
TEST(Gs1ExpandedData, DecodesTheAisAfterAPrice) {
    // 3922 with the price 012, FNC1, then 10 ABC in alphanumeric.
    const std::string bits = "0" "01100" "00" + kGtinGroups + field(2, 2) + digits(0, 1) + digits(2, 10) + digits(1, 0) +
                             "0000" + field(32, 6) + field(33, 6) + field(34, 6);
    EXPECT_EQ(expanded(bits), "0191234567890121" "3922" "012" + GS + "10ABC" + GS);
}

TEST(Gs1ExpandedData, RefusesFieldsThatCannotBeWritten) {
    // In order: a weight one bit short, one bit long, GTIN groups cut off, a weight above 999999,
    // a date past 38400, a group of four digits, and a leading digit of 10.
    const std::string refused[] = {
        "0" "0100" + kGtinGroups + field(1234, 14),
        "0" "0100" + kGtinGroups + field(1234, 16),
        "0" "01100" "00" + kGtinGroups.substr(0, 30),
        "0" "0111000" + kGtinGroups + field(1000000, 20) + field(0, 16),
        "0" "0111000" + kGtinGroups + field(5, 20) + field(38401, 16),
        "0" "0100" + field(1000, 10) + kGtinGroups.substr(10) + field(1, 15),
        "0" "1" "00" "1010" + kGtinGroups,
    };
    for (const std::string& bits : refused)
        EXPECT_THROW(expanded(bits), zxing::NotFoundException) << bits;
    // With no bits at all the exception is of another type than for the malformed fields above.
    EXPECT_THROW(expanded(""), std::out_of_range);
}

TEST(Gs1CompositeData, DecodesEachEncodationMethod) {
    struct Case {
        const char* name;
        std::string bits;
        std::string text;
    };
    // In the AI 90 cases a prefix number of 0 writes no digits, as Z12 shows. In the last case
    // 5-bit values from 0 are letters, 53 in 6 bits is the digit 1, and 11111 ends the field.
    const Case cases[] = {
        {"general purpose", "0" + digits(1, 0) + digits(1, 2), "1012" + GS},
        // The lot is written as it stands; AIs after it go through the field parser.
        {"expiry date and lot", "10" + field(8643, 16) + "1" + digits(4, 2) + digits(1, 10) + digits(2, 0) +
                                    digits(1, 2),
         "17220703" "10421" "2012"},
        {"production date", "10" + field(8643, 16) + "0" + "0000", "11220703"},
        // Without a date the lot's first numeric value begins with the bits 11.
        {"lot only", "10" + digits(9, 1) + "0000", "1091"},
        {"AI 90 short prefix", "11" "0" "0" + field(3, 5) + field(0, 4) + field(7, 5) + field(15, 5),
         "903B2" + GS},
        {"AI 90 long prefix", "11" "10" "0" + field(31, 5) + field(0, 10) + field(25, 5) + digits(1, 2),
         "90Z12" + GS},
        {"AI 90 letters and digits, AI 8004", "11" "11" "11" + field(3, 5) + field(0, 4) + field(7, 5) + field(8, 5) +
                                                  field(53, 6) + "11111" + digits(4, 2) + "0000",
         "903BHI1" + GS + "800442" + GS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composite(c.bits), c.text) << c.name;
}

TEST(Gs1CompositeData, RefusesInvalidFields) {
    // Catches only NotFoundException, so an exception of another type fails the test instead of
    // passing as a refusal.
    const auto message = [](const std::string& bits) {
        try {
            composite(bits);
        } catch (const zxing::NotFoundException& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // 118 - 8 = 110 is FNC1 followed by 0, which leaves the lot empty.
    EXPECT_EQ(message("10" + field(118, 7)), "invalid GS1 AI 10 data.");
    // 25 is Z, so 26 is the first value past the letters.
    EXPECT_EQ(message("11" "0" "0" + field(31, 5) + field(0, 10) + field(26, 5)), "invalid GS1 AI 90 data.");
    EXPECT_NE(message("10" + field(38400, 16) + "0" "0000"), "no exception") << "a three-digit year";
}

} // namespace

// Whatever the bits, parsing ends in a text or an exception, never outside the data (the sanitizer
// build checks the reads) and never in an endless loop.
TEST(Gs1RandomBits, EndInATextOrAnException) {
    // The fixed seed repeats the same bits on every run, so a failure can be reproduced.
    std::mt19937 random(5);
    int parsed = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        std::vector<bool> bits(random() % 260);
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = (random() & 1) != 0;
        for (const bool asComposite : {false, true}) {
            try {
                if (asComposite)
                    BcGs1DataParser().parseCompositeBits(bits);
                else
                    BcGs1DataParser().parseExpandedBits(bits);
                ++parsed;
            } catch (const std::exception&) {
            }
        }
    }
    // Without this the test would also pass if every trial threw.
    EXPECT_GT(parsed, 0);
}
