#pragma once

#include <cstdint>
#include <vector>

// One codeword of a PDF417 row as the row detector read it.
struct BcPdf417Codeword {
    // What the flag says of an entry.
    static constexpr uint8_t kInner = 0;
    static constexpr uint8_t kErasure = 1;
    // The first codeword read forwards: the left row indicator.
    static constexpr uint8_t kFirstForward = 2;
    // The first codeword read backwards, and the last before the stop pattern:
    // the right row indicator.
    static constexpr uint8_t kFirstBackward = 3;
    // The one-module terminator bar of a truncated row.
    static constexpr uint8_t kTerminator = 4;
    static constexpr uint16_t kNoValue = 0xFFFF;
    static constexpr uint8_t kNoCluster = 0xFF;

    uint16_t value = kNoValue;
    uint8_t cluster = kNoCluster;
    uint8_t flag = kInner;
};

// The codewords that one scanline crosses in a PDF417 row.
struct BcPdf417Row {
    std::vector<BcPdf417Codeword> codewords;
    // Run of the start pattern's first element; -1 when it was not found.
    int32_t startRun = -1;
    // Run after the stop pattern (or the terminator bar); -1 when it was not found.
    int32_t endRun = -1;
    // Module width of the start or stop match; -1 when none.
    float moduleWidth = -1.0f;
};
