#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Reed-Solomon errors-and-erasures decoding of PDF417 and MicroPDF417 codewords over
// GF(929). The codewords are in reading order with the error-correction codewords last;
// erasures are indexes of codewords that could not be read.

struct Rs929Decoding {
    bool success = false;
    std::vector<int32_t> data;      // the corrected codewords before the error correction
    int32_t correctedCount = 0;     // errors found plus erasures
};

Rs929Decoding decodeReedSolomon929(std::span<const int32_t> codewords, int64_t errorCorrectionCount,
                                   std::span<const int32_t> erasures);

// Writes all codewords to out, the data corrected and the error-correction codewords as
// read, and returns the number of corrected positions; -1 when the codewords cannot be
// corrected, when more than errorCorrectionCount - 3 positions are erased (erasures need
// at least three codewords of margin against mis-correction), or when out stays unusable.
int32_t correctPdf417Codewords(std::span<const int32_t> codewords, std::span<const int32_t> erasures,
                               int64_t errorCorrectionCount, std::vector<int32_t>& out);
