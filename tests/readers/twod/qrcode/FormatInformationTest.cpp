/*
 * Checks the format decoder against a brute-force search over all 32 valid words, then checks that
 * one good copy of the two is enough. bchWord() builds an unmasked word and nearest() compares the
 * input with the masked form of each.
 */
#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/FormatInformation.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>

using zxing::Ref;
using zxing::qrcode::FormatInformation;

namespace {

// BCH (15, 5) with generator 0x537, computed here independently of the decoder's table.
unsigned bchWord(unsigned data) {
    // The shift makes room for the ten check bits, which are the remainder of the division below.
    unsigned value = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (value & (1u << bit))
            value ^= 0x537u << (bit - 10);
    return (data << 10) | value;
}

std::optional<unsigned> nearest(unsigned word) {
    int best = 99;
    unsigned bestData = 0;
    for (unsigned data = 0; data < 32; ++data) {
        const int distance = std::popcount(word ^ bchWord(data) ^ 0x5412u);
        if (distance < best) {
            best = distance;
            bestData = data;
        }
    }
    // Valid words differ in at least 7 bits, so at most one lies within 3 bits of the input.
    return best <= 3 ? std::optional(bestData) : std::nullopt;
}

} // namespace

// Every 15-bit word: the nearest masked word within 3 bits, else the nearest within 3 bits of the
// word read as unmasked, else nothing.
TEST(FormatInformation, DecodesEveryWordLikeANearestNeighbourSearch) {
    constexpr const char* kLevelByBits = "MLHQ";
    for (unsigned word = 0; word < 0x8000; ++word) {
        std::optional<unsigned> expected = nearest(word);
        if (!expected)
            expected = nearest(word ^ 0x5412u);
        // Passing the word as both copies leaves the decoder no better second copy to use.
        const Ref<FormatInformation> format = FormatInformation::decodeFormatInformation(word, word);
        ASSERT_EQ(bool(format), expected.has_value()) << std::hex << word;
        if (!format)
            continue;
        ASSERT_EQ(format->getDataMask(), *expected & 7) << std::hex << word;
        ASSERT_EQ(format->getErrorCorrectionLevel().name()[0], kLevelByBits[*expected >> 3]) << std::hex << word;
    }
}

TEST(FormatInformation, EitherCopyMayCarryTheFormat) {
    const unsigned good = bchWord(0b01101) ^ 0x5412u; // level L, mask 5
    // Seven flipped bits put this copy beyond the 3-bit reach of the good word. The 0x0111 below
    // flips exactly three, which is still within it.
    const unsigned garbage = good ^ 0x7F00u;
    for (const auto& [first, second] : {std::pair{good, garbage}, {garbage, good}, {good ^ 0x0111u, garbage}}) {
        const Ref<FormatInformation> format = FormatInformation::decodeFormatInformation(first, second);
        ASSERT_TRUE(format);
        EXPECT_EQ(format->getErrorCorrectionLevel().name(), "L");
        EXPECT_EQ(format->getDataMask(), 5);
    }
}
