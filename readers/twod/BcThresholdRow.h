#pragma once

#include <cstdint>

// Which pixels of a row against one grey level set their bits.
enum class BcThresholdSide { above, below };

// Sets bit x of the row's words where pixel x lies on the given side of level (never at it),
// and clears the others: every word the row's width reaches is written whole, so the row
// needs no clearing first. Thirty-two pixels a step where SSE2 is there.
void bcThresholdRow(const uint8_t* pixels, int width, int level, BcThresholdSide side, uint32_t* words);
