/*
 * Reads a bit stream as a chain of mode segments and collects their text. decode and decodeMicro
 * walk the segment headers of the two symbol families. The segment methods expect the bit source
 * to stand just behind such a header, consume count characters and append them to the builder they
 * are given, so they must be called in stream order.
 */
#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/BitSource.h"
#include "readers/twod/CharacterSetECI.h"
#include "readers/twod/DecoderResult.h"
#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/EncodedText.h"

namespace zxing::qrcode {

class MicroQrVersion;
class Version;

// Turns corrected data codewords into text labelled with the character set of each segment. Every
// failure gives a null result; nothing is thrown.
class DecodedBitStreamParser {
public:
    using ByteSegments = ArrayRef<ArrayRef<char>>;

    static Ref<DecoderResult> decode(const ArrayRef<char>& bytes, const Version& version,
                                     const ErrorCorrectionLevel& level);
    static Ref<DecoderResult> decodeMicro(const ArrayRef<char>& bytes, const MicroQrVersion& version,
                                          const ErrorCorrectionLevel& level);

    static bool decodeNumericSegment(BitSource& bits, EncodedTextBuilder& result, int count);
    static bool decodeAlphanumericSegment(BitSource& bits, EncodedTextBuilder& result, int count, bool fnc1InEffect);
    // A null currentEci makes the character set be guessed from the bytes of the segment.
    static bool decodeByteSegment(BitSource& bits, EncodedTextBuilder& result, int count,
                                  const common::CharacterSetECI* currentEci, ByteSegments& byteSegments);
    static bool decodeKanjiSegment(BitSource& bits, EncodedTextBuilder& result, int count);
    static bool decodeHanziSegment(BitSource& bits, EncodedTextBuilder& result, int count);
};

} // namespace zxing::qrcode
