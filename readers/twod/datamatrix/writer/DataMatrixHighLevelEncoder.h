#pragma once

#include "readers/twod/datamatrix/writer/DataMatrixSymbolSize.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zxing::datamatrix {

enum class DataMatrixEncodation { ascii = 0, c40 = 1, text = 2, x12 = 3, edifact = 4, base256 = 5 };

// The envelopes whose header and trailer a single Macro codeword replaces.
extern const std::wstring& kMacro05Header;
extern const std::wstring& kMacro06Header;
extern const std::wstring& kMacroTrailer;

// The data codewords of an ECC 200 symbol for the text (characters up to 254 only), switching between
// the six encodations, padded to the capacity of the first symbol size that holds them under the shape
// and limits. Empty when a character cannot be encoded or no symbol size holds the data.
std::vector<uint8_t> encodeDataMatrixCodewords(const std::wstring& text, DataMatrixShape shape,
                                               const DataMatrixSizeLimits& limits);
std::vector<uint8_t> encodeDataMatrixCodewords(const std::wstring& text);

// The encodation the bytes from start on are cheapest in, given the one currently latched.
DataMatrixEncodation chooseDataMatrixEncodation(const std::string& text, size_t start, DataMatrixEncodation current);

// The C40 or Text values of one byte appended to values; returns how many (1 to 4).
int appendC40Values(uint8_t byte, std::vector<int>& values);
int appendTextValues(uint8_t byte, std::vector<int>& values);

// One EDIFACT group of 1 to 4 six-bit values packed into 1 to 3 codewords; empty for an empty group.
std::vector<uint8_t> packEdifactGroup(const std::vector<int>& values);

} // namespace zxing::datamatrix
