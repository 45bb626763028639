#pragma once

#include <cstdint>
#include <vector>

// One element of a MicroPDF417 row as the row detector read it.
struct BcMicroPdf417RowEntry {
    enum Kind : int32_t {
        // The row address pattern at the row's start.
        leftRowAddress = 0,
        dataCodeword = 1,
        centreRowAddress = 2,
        // The row address pattern with the stop bar at the row's end.
        endRowAddress = 3,
        // An element that did not match.
        erasure = 4,
    };
    static constexpr uint8_t kNoCluster = 0xFF;
    // Bars and spaces of a row address pattern and of a codeword.
    static constexpr int32_t kRowAddressElements = 6;
    static constexpr int32_t kCodewordElements = 8;

    int32_t kind = erasure;
    // Row address index 0 to 51, or the codeword; -1 for an erasure.
    int16_t value = -1;
    uint8_t cluster = kNoCluster;
    // Module width of the match; 0 for end patterns and erasures.
    float moduleWidth = 0;
    // Run of the element's first run; -1 when not known.
    int32_t run = -1;
    // Found in the reversed copy of the scanline.
    bool reversed = false;

    bool isRowAddress() const { return kind == leftRowAddress || kind == centreRowAddress || kind == endRowAddress; }
};

// The elements that one scanline crosses in a MicroPDF417 row.
struct BcMicroPdf417Row {
    std::vector<BcMicroPdf417RowEntry> entries;
    // Runs of the left and centre row address patterns and the end; -1 when absent.
    int32_t leftRun = -1;
    int32_t centreRun = -1;
    int32_t endRun = -1;
};

// A left or right row address pattern where a scanline meets a side of the symbol,
// whether or not the rest of the row read: a scanline that crosses the rows at a slant
// meets the two sides in different rows.
struct BcMicroPdf417SidePattern {
    // leftRowAddress or endRowAddress.
    int32_t kind = BcMicroPdf417RowEntry::leftRowAddress;
    int16_t value = -1;
    // Pixels from the start of the (unreversed) scanline to the symbol's outer edge there.
    int32_t position = 0;
    // Found in the reversed copy of the scanline.
    bool reversed = false;
};

// Empties the candidate and forgets its runs.
void microPdf417RowCandidateInit(BcMicroPdf417Row& candidate);
// Whether row address index b may follow index a (0 to 51 each) within one row:
// at most 32 and a multiple of 8 further on, modulo 52.
bool microPdf417RapDistanceIsValid(int a, int b);
// Whether the candidate holds two or three row address patterns, each `step`
// (modulo 52) after the one before; a negative step checks the count only.
bool microPdf417RapSequenceIsConsistent(const BcMicroPdf417Row& candidate, int step);
