#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/BitSource.h"
#include "readers/twod/DecoderResult.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zxing::datamatrix {

// Turns the corrected data codewords of an ECC 200 symbol into its text, following
// the ASCII, C40, Text, ANSI X12, EDIFACT and Base 256 encodations. Every malformed
// stream gives no result; nothing is thrown.
class DecodedBitStreamParser {
public:
    enum class Mode { pad = 0, ascii = 1, c40 = 2, text = 3, ansiX12 = 4, edifact = 5, base256 = 6 };

    // With debugControlCharacters, FNC1 and reader programming show as "{FNC1}" and
    // "{R-P}"; without, FNC1 is the GS byte and reader programming writes nothing.
    explicit DecodedBitStreamParser(bool debugControlCharacters) : debugControlCharacters_(debugControlCharacters) {}

    Ref<DecoderResult> decode(ArrayRef<char> bytes);

    // ok is false when the stream is malformed.
    struct NextMode {
        bool ok;
        Mode mode;
    };
    NextMode decodeAsciiSegment(BitSource& bits, std::string& result, std::string& trailer);
    bool decodeC40Segment(BitSource& bits, std::string& result) { return decodeC40OrTextSegment(bits, result, false); }
    bool decodeTextSegment(BitSource& bits, std::string& result) { return decodeC40OrTextSegment(bits, result, true); }
    bool decodeAnsiX12Segment(BitSource& bits, std::string& result);
    bool decodeEdifactSegment(BitSource& bits, std::string& result);
    bool decodeBase256Segment(BitSource& bits, std::string& result, std::vector<ArrayRef<char>>& byteSegments);

    static std::array<int, 3> parseTwoBytes(int firstByte, int secondByte);

private:
    enum class PairRead { values, end, malformed };
    // Reads the two codewords that pack three C40, Text or ANSI X12 values.
    static PairRead readPair(BitSource& bits, std::array<int, 3>& values);
    bool decodeC40OrTextSegment(BitSource& bits, std::string& result, bool text);
    void writeFnc1(std::string& result) const;
    // The ECI value of the designator codewords that follow an ECI codeword; nothing when they
    // are malformed or cut short.
    static std::optional<int> readEciDesignator(BitSource& bits);

    bool debugControlCharacters_;
    // Where ECI designators switched the character set, in text order.
    std::vector<CharsetChange> charsetChanges_;
};

} // namespace zxing::datamatrix
