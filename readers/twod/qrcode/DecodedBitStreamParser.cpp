/*
 * Walks corrected data bits segment by segment and builds labelled text from them. decode and
 * decodeMicro read a mode and a character count, then call the segment method for that mode, which
 * takes its characters from the shared bit source and appends to the shared text builder. In
 * decode, an ECI or FNC1 header adds no text but changes how later segments are read, so their
 * order matters. Each call has its own bit source and builder, and text gathered before a failing
 * segment is dropped with them.
 */
#include "readers/twod/qrcode/DecodedBitStreamParser.h"

#include "readers/twod/qrcode/CharacterSetNames.h"
#include "readers/twod/qrcode/GuessEncoding.h"
#include "readers/twod/qrcode/MicroQrMode.h"
#include "readers/twod/qrcode/MicroQrVersion.h"
#include "readers/twod/qrcode/Mode.h"
#include "readers/twod/qrcode/Version.h"

#include <string>

namespace zxing::qrcode {

namespace {

// A character's position is its value in alphanumeric segments; the digits come first, so numeric
// segments index the same table.
constexpr char kAlphanumericChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// Leaves out the terminating zero that the array also holds.
constexpr int kAlphanumericCount = 45;
constexpr size_t kTextReserve = 50;
constexpr int kHanziGb2312Subset = 1;
constexpr char kGroupSeparator = 0x1D;

// ECI designators are 1, 2 or 3 bytes long, told apart by the leading bits of the first.
bool parseEciValue(BitSource& bits, int& value) {
    int first = 0;
    if (!bits.readBits(8, first))
        return false;
    if ((first & 0x80) == 0) {
        value = first & 0x7F;
        return true;
    }
    int rest = 0;
    if ((first & 0xC0) == 0x80) {
        if (!bits.readBits(8, rest))
            return false;
        // For the bytes 0x81 0x02 the leading bits are 10, and the value is (0x01 << 8) | 0x02 =
        // 258.
        value = ((first & 0x3F) << 8) | rest;
        return true;
    }
    if ((first & 0xE0) == 0xC0) {
        if (!bits.readBits(16, rest))
            return false;
        value = ((first & 0x1F) << 16) | rest;
        return true;
    }
    // A first byte of 0xE0 or above matches none of the three forms.
    return false;
}

// Double-byte characters are packed into 13 bits relative to the start of two code ranges.
std::string unpackDoubleByte(int value, int perRow, int splitAt, int lowBase, int highBase) {
    // Undoes a packing of high * perRow + low. For the Kanji value 3487, 3487 / 192 is 18 with
    // remainder 31, so code is 0x121F; that lies below 0x1F00, and adding 0x8140 gives 0x935F.
    int code = ((value / perRow) << 8) | (value % perRow);
    code += code < splitAt ? lowBase : highBase;
    return {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
}

ArrayRef<unsigned char> unsignedCopy(const ArrayRef<char>& bytes) {
    ArrayRef<unsigned char> copy(bytes.size());
    for (int i = 0; i < bytes.size(); ++i)
        copy[i] = static_cast<unsigned char>(bytes[i]);
    return copy;
}

Ref<DecoderResult> makeResult(const ArrayRef<char>& bytes, const EncodedTextBuilder& text,
                              const DecodedBitStreamParser::ByteSegments& byteSegments,
                              const ErrorCorrectionLevel& level) {
    return Ref<DecoderResult>(new DecoderResult(bytes, text.build(), byteSegments, level.name()));
}

} // namespace

// Three digits take 10 bits, a remaining pair 7 and a single digit 4. Leading zeros survive: 01234
// is read as the values 12 and 34, which give "012" and "34". The digits reach result only once
// the whole segment has been read.
bool DecodedBitStreamParser::decodeNumericSegment(BitSource& bits, EncodedTextBuilder& result, int count) {
    std::string digits;
    digits.reserve(static_cast<size_t>(count));
    int value = 0;
    while (count >= 3) {
        // Ten bits reach 1023, and without the range test 1000 would come out as "A00".
        if (!bits.readBits(10, value) || value >= 1000)
            return false;
        digits += kAlphanumericChars[value / 100];
        digits += kAlphanumericChars[(value / 10) % 10];
        digits += kAlphanumericChars[value % 10];
        count -= 3;
    }
    if (count == 2) {
        if (!bits.readBits(7, value) || value >= 100)
            return false;
        digits += kAlphanumericChars[value / 10];
        digits += kAlphanumericChars[value % 10];
    } else if (count == 1) {
        if (!bits.readBits(4, value) || value >= 10)
            return false;
        digits += kAlphanumericChars[value];
    }
    result.append(digits);
    return true;
}

bool DecodedBitStreamParser::decodeAlphanumericSegment(BitSource& bits, EncodedTextBuilder& result, int count,
                                                       bool fnc1InEffect) {
    std::string chars;
    chars.reserve(static_cast<size_t>(count));
    int value = 0;
    while (count > 1) {
        // Pairs are packed as first * 45 + second, so 462 is 10 and 12, or "AC". Eleven bits reach
        // 2047 but the largest pair is 2024; beyond it the first index would run off the 45
        // characters.
        if (!bits.readBits(11, value) || value / kAlphanumericCount >= kAlphanumericCount)
            return false;
        chars += kAlphanumericChars[value / kAlphanumericCount];
        chars += kAlphanumericChars[value % kAlphanumericCount];
        count -= 2;
    }
    if (count == 1) {
        if (!bits.readBits(6, value) || value >= kAlphanumericCount)
            return false;
        chars += kAlphanumericChars[value];
    }
    // The rewriting waits for the complete segment because "%%" may straddle two packed pairs.
    // Three percent signs in a row become one percent sign and one separator.
    if (fnc1InEffect) {
        // Under GS1, "%%" stands for a percent sign and a lone "%" for the group separator.
        std::string rewritten;
        rewritten.reserve(chars.size());
        for (size_t i = 0; i < chars.size(); ++i) {
            if (chars[i] != '%') {
                rewritten += chars[i];
            } else if (i + 1 < chars.size() && chars[i + 1] == '%') {
                rewritten += '%';
                ++i;
            } else {
                rewritten += kGroupSeparator;
            }
        }
        chars.swap(rewritten);
    }
    result.append(chars);
    return true;
}

bool DecodedBitStreamParser::decodeByteSegment(BitSource& bits, EncodedTextBuilder& result, int count,
                                               const common::CharacterSetECI* currentEci,
                                               ByteSegments& byteSegments) {
    // Tested before allocating, and the reason why the reads in the loop need no check of their
    // own.
    if (count < 0 || 8 * count > bits.available())
        return false;
    ArrayRef<char> segment(count);
    for (int i = 0; i < count; ++i) {
        int value = 0;
        bits.readBits(8, value);
        segment[i] = static_cast<char>(value);
    }
    // An empty segment has no first element to point at.
    const char* data = count > 0 ? &segment[0] : "";
    const std::string charset =
        currentEci ? currentEci->name()
                   : guessEncoding(reinterpret_cast<const unsigned char*>(data), static_cast<size_t>(count));
    result.appendBytes(data, static_cast<size_t>(count), charset);
    // The undecoded bytes are kept as well, one entry per byte segment, empty ones included.
    byteSegments->values().push_back(segment);
    return true;
}

// Each 13-bit value gives two Shift_JIS bytes. A shortage is noticed while reading, unlike in the
// Hanzi method, and result is then left untouched.
bool DecodedBitStreamParser::decodeKanjiSegment(BitSource& bits, EncodedTextBuilder& result, int count) {
    std::string bytes;
    bytes.reserve(2 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int value = 0;
        if (!bits.readBits(13, value))
            return false;
        bytes += unpackDoubleByte(value, 0xC0, 0x1F00, 0x8140, 0xC140);
    }
    result.appendWithEncoding(bytes, charset::kShiftJis);
    return true;
}

bool DecodedBitStreamParser::decodeHanziSegment(BitSource& bits, EncodedTextBuilder& result, int count) {
    // The whole segment must be present before anything is reserved; the reads below rely on this
    // and ignore their results.
    if (count < 0 || 13 * count > bits.available())
        return false;
    std::string bytes;
    bytes.reserve(2 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int value = 0;
        bits.readBits(13, value);
        bytes += unpackDoubleByte(value, 0x60, 0x3BF, 0xA1A1, 0xA6A1);
    }
    result.appendWithEncoding(bytes, charset::kGbk);
    return true;
}

Ref<DecoderResult> DecodedBitStreamParser::decode(const ArrayRef<char>& bytes, const Version& version,
                                                  const ErrorCorrectionLevel& level) {
    BitSource bits(unsignedCopy(bytes));
    EncodedTextBuilder text(kTextReserve);
    ByteSegments byteSegments(new Array<ArrayRef<char>>());
    Ref<common::CharacterSetECI> currentEci;
    bool fnc1InEffect = false;
    const int versionNumber = version.getVersionNumber();
    const Ref<DecoderResult> failed;

    // Fewer than four bits cannot hold an indicator, so they end the stream without a terminator
    // and without failing.
    while (bits.available() >= 4) {
        int indicator = 0;
        bits.readBits(4, indicator);
        const Mode* mode = Mode::forBits(indicator);
        if (!mode)
            return failed;
        if (mode == &Mode::TERMINATOR)
            break;
        if (mode == &Mode::FNC1_FIRST_POSITION || mode == &Mode::FNC1_SECOND_POSITION) {
            // Stays set to the end of the stream; only alphanumeric segments look at it.
            fnc1InEffect = true;
            continue;
        }
        if (mode == &Mode::STRUCTURED_APPEND) {
            // Sequence and parity are not kept.
            int ignored = 0;
            if (!bits.readBits(16, ignored))
                return failed;
            continue;
        }
        if (mode == &Mode::ECI) {
            int value = 0;
            if (!parseEciValue(bits, value))
                return failed;
            // Applies to the byte segments that follow until another ECI replaces it. A value for
            // which no character set is found fails the whole decode.
            currentEci = common::CharacterSetECI::getCharacterSetECIByValue(value);
            if (!currentEci)
                return failed;
            continue;
        }
        int count = 0;
        // Hanzi headers have a 4-bit subset ahead of the count, so they cannot use the shared
        // count reading below.
        if (mode == &Mode::HANZI) {
            int subset = 0;
            if (!bits.readBits(4, subset) || !bits.readBits(mode->getCharacterCountBits(versionNumber), count))
                return failed;
            if (subset == kHanziGb2312Subset && !decodeHanziSegment(bits, text, count))
                return failed;
            continue;
        }
        if (!bits.readBits(mode->getCharacterCountBits(versionNumber), count))
            return failed;
        // Stays false for a mode without a branch below, which then fails the decode.
        bool decoded = false;
        if (mode == &Mode::NUMERIC)
            decoded = decodeNumericSegment(bits, text, count);
        else if (mode == &Mode::ALPHANUMERIC)
            decoded = decodeAlphanumericSegment(bits, text, count, fnc1InEffect);
        else if (mode == &Mode::BYTE)
            decoded = decodeByteSegment(bits, text, count, currentEci, byteSegments);
        else if (mode == &Mode::KANJI)
            decoded = decodeKanjiSegment(bits, text, count);
        if (!decoded)
            return failed;
    }
    return makeResult(bytes, text, byteSegments, level);
}

Ref<DecoderResult> DecodedBitStreamParser::decodeMicro(const ArrayRef<char>& bytes, const MicroQrVersion& version,
                                                       const ErrorCorrectionLevel& level) {
    BitSource bits(unsignedCopy(bytes));
    EncodedTextBuilder text(kTextReserve);
    ByteSegments byteSegments(new Array<ArrayRef<char>>());
    const int versionNumber = version.getVersionNumber();
    const int terminatorBits = MicroQrMode::TERMINATOR.getIndicatorBits(versionNumber);
    const int indicatorBits = MicroQrMode::NUMERIC.getIndicatorBits(versionNumber);
    const Ref<DecoderResult> failed;

    // A terminator cut short by the end of the data also ends the stream.
    while (bits.available() >= terminatorBits) {
        int lookahead = 0;
        bits.readBits(terminatorBits, lookahead);
        if (lookahead == 0)
            break;
        // The lookahead may have covered the start of a real segment, so its bits are put back
        // before the indicator is read.
        bits.rewind(terminatorBits);

        // Without indicator bits there is nothing to tell modes apart, so every segment is read as
        // numeric.
        const MicroQrMode* mode = &MicroQrMode::NUMERIC;
        if (indicatorBits > 0) {
            int indicator = 0;
            bits.readBits(indicatorBits, indicator);
            mode = MicroQrMode::forBits(indicator);
            if (!mode)
                return failed;
        }
        int count = 0;
        if (!bits.readBits(mode->getCharacterCountBits(versionNumber), count))
            return failed;
        // No ECI or FNC1 state exists here: percent signs stay literal, and byte segments get a
        // guessed character set.
        bool decoded = false;
        if (mode == &MicroQrMode::NUMERIC)
            decoded = decodeNumericSegment(bits, text, count);
        else if (mode == &MicroQrMode::ALPHANUMERIC)
            decoded = decodeAlphanumericSegment(bits, text, count, false);
        else if (mode == &MicroQrMode::BYTE)
            decoded = decodeByteSegment(bits, text, count, nullptr, byteSegments);
        else
            decoded = decodeKanjiSegment(bits, text, count);
        if (!decoded)
            return failed;
    }
    return makeResult(bytes, text, byteSegments, level);
}

} // namespace zxing::qrcode
