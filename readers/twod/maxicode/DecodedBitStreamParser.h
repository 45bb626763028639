#pragma once

#include "readers/twod/DecoderResult.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Turns MaxiCode data codewords into text: the structured carrier fields of modes 2
// and 3 and the code-set message of every mode.
namespace zxing::maxicode::DecodedBitStreamParser {

// data: codewords 0 to 9 of the primary message, then the secondary data codewords.
// Null when the message is malformed (a cut-short ECI or numeric shift, a numeric
// shift above nine digits, a carrier header without its year).
Ref<DecoderResult> decode(ArrayRef<char> data, int mode);

// The bytes of codewords start .. start + count - 1 (clipped to the data), and where ECI
// designators switched their character set. A structured-append header at the start (a pad,
// then the symbol's position and the symbol count) is no part of them.
struct Message {
    std::string text;
    std::vector<CharsetChange> charsetChanges;
};
std::optional<Message> decodeMessage(ArrayRef<char> data, int start, int count);

// Bit n, counted from 1 at the top bit of codeword 0.
int readBit(ArrayRef<char> data, int bitNumber);
int readBits(ArrayRef<char> data, std::initializer_list<int> bitNumbers);
int readCountry(ArrayRef<char> data);
int readServiceClass(ArrayRef<char> data);
int readPostcodeLength(ArrayRef<char> data);
int readPostcodeNumber(ArrayRef<char> data);
std::string readPostcodeText(ArrayRef<char> data);

} // namespace zxing::maxicode::DecodedBitStreamParser
