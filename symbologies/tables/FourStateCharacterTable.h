#pragma once

#include <array>
#include <cstdint>

// The 36 characters of the 4-state postal codes RM4SCC and KIX. A character is four bars
// with exactly two ascenders (its row 1..6 in the character matrix) and two descenders
// (its column 1..6). Its bar code holds bit 2k for an ascender and bit 2k + 1 for a
// descender of bar k, bar 0 first. An RM4SCC check character is the one whose row is the
// sum of the data characters' rows modulo 6, and likewise for the column (0 standing for
// 6); the check indexes hold these remainders.
struct FourStateCharacter {
    uint8_t bars;
    char character;
    uint8_t topWeight;
    uint8_t bottomWeight;
    uint8_t topCheckIndex;
    uint8_t bottomCheckIndex;
};

inline constexpr std::array<FourStateCharacter, 36> fourStateCharacterTable = {{
    {0xF0, '0', 1, 1, 1, 1},
    {0xD8, '1', 1, 2, 1, 2},
    {0x78, '2', 1, 3, 1, 3},
    {0xD2, '3', 1, 4, 1, 4},
    {0x72, '4', 1, 5, 1, 5},
    {0x5A, '5', 1, 6, 1, 0},
    {0xE4, '6', 2, 1, 2, 1},
    {0xCC, '7', 2, 2, 2, 2},
    {0x6C, '8', 2, 3, 2, 3},
    {0xC6, '9', 2, 4, 2, 4},
    {0x66, 'A', 2, 5, 2, 5},
    {0x4E, 'B', 2, 6, 2, 0},
    {0xB4, 'C', 3, 1, 3, 1},
    {0x9C, 'D', 3, 2, 3, 2},
    {0x3C, 'E', 3, 3, 3, 3},
    {0x96, 'F', 3, 4, 3, 4},
    {0x36, 'G', 3, 5, 3, 5},
    {0x1E, 'H', 3, 6, 3, 0},
    {0xE1, 'I', 4, 1, 4, 1},
    {0xC9, 'J', 4, 2, 4, 2},
    {0x69, 'K', 4, 3, 4, 3},
    {0xC3, 'L', 4, 4, 4, 4},
    {0x63, 'M', 4, 5, 4, 5},
    {0x4B, 'N', 4, 6, 4, 0},
    {0xB1, 'O', 5, 1, 5, 1},
    {0x99, 'P', 5, 2, 5, 2},
    {0x39, 'Q', 5, 3, 5, 3},
    {0x93, 'R', 5, 4, 5, 4},
    {0x33, 'S', 5, 5, 5, 5},
    {0x1B, 'T', 5, 6, 5, 0},
    {0xA5, 'U', 6, 1, 0, 1},
    {0x8D, 'V', 6, 2, 0, 2},
    {0x2D, 'W', 6, 3, 0, 3},
    {0x87, 'X', 6, 4, 0, 4},
    {0x27, 'Y', 6, 5, 0, 5},
    {0x0F, 'Z', 6, 6, 0, 0},
}};

// The character of a bar code; null for a code that is no character.
const FourStateCharacter* findFourStateCharacter(uint8_t bars);
