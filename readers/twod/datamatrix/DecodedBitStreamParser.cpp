/*
 * Turns the data codewords of a Data Matrix symbol into text and raw byte segments. The main loop
 * starts in ASCII, whose decoder names the mode to run next; each other mode decodes its segment
 * from the same bit source and hands back to ASCII. The loop ends at a pad codeword or when the
 * bits run out, and a malformed segment discards the whole result. Character set changes are
 * recorded during the loop as positions in the collected text, and applied once the text is
 * complete.
 */
#include "readers/twod/datamatrix/DecodedBitStreamParser.h"

#include "readers/twod/CharacterSetECI.h"
#include "readers/twod/qrcode/CharacterSetNames.h"

namespace zxing::datamatrix {
namespace {

// Indexed directly by the decoded value. The first three places stand for the shifts, which are
// handled before the lookup, so 3 is the space, 4 is '0' and 14 is 'A'.
constexpr char c40BasicSet[] = "*** 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char textBasicSet[] = "*** 0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char shift2Set[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_";
constexpr char textShift3Set[] = "`ABCDEFGHIJKLMNOPQRSTUVWXYZ{|}~\x7f";
constexpr int basicSetLength = 40;
constexpr int shift2SetLength = 27;
constexpr int textShift3SetLength = 32;
// The sizes count the terminating zero, hence the minus one. The range checks rely on these
// lengths, so a set edited without its length fails to compile.
static_assert(sizeof(c40BasicSet) - 1 == basicSetLength && sizeof(textBasicSet) - 1 == basicSetLength);
static_assert(sizeof(shift2Set) - 1 == shift2SetLength && sizeof(textShift3Set) - 1 == textShift3SetLength);

// These shift 2 values lie past the end of its character set and act as commands; 28 and 29 mean
// nothing and fail the segment.
constexpr int shift2Fnc1 = 27;
constexpr int shift2UpperShift = 30;
// A whole codeword, whereas EDIFACT's own unlatch below is a six-bit value.
constexpr int unlatch = 254;
constexpr int edifactUnlatch = 31;

// An upper shift moves the character into the upper half of the byte range: 65 becomes 193.
char upper(int value, bool upperShift) {
    return char(upperShift ? value + 128 : value);
}

// After the first pad codeword every codeword up to the end of the data is a pad
// scrambled by its position (1-based), unless an encoder wrote it plain: a grid
// sampled from print that passes the error correction by chance rarely does so.
bool padsFollow(const ArrayRef<unsigned char>& codewords, int from) {
    constexpr int pad = 129;
    for (int i = from; i < codewords.size(); ++i) {
        // The index is 0-based and the position 1-based. Position 2 gives 129 + 45 + 1 = 175;
        // position 5 gives 129 + 239 + 1 = 369, which wraps to 115.
        const int scrambled = pad + (149 * (i + 1)) % 253 + 1;
        const int expected = scrambled <= 254 ? scrambled : scrambled - 254;
        if (codewords[i] != expected && codewords[i] != pad)
            return false;
    }
    // Also reached when the first pad was the last codeword and nothing is left to check.
    return true;
}

} // namespace

// Two codewords hold three base-40 digits plus one. 91 and 11 give 23306, which splits into 14, 22
// and 26, "AIM" in C40. The first value can reach 40, as 250 and 1 give 64000, so callers need
// their upper range checks.
std::array<int, 3> DecodedBitStreamParser::parseTwoBytes(int firstByte, int secondByte) {
    const int value = firstByte * 256 + secondByte - 1;
    return {value / 1600, (value % 1600) / 40, value % 40};
}

DecodedBitStreamParser::PairRead DecodedBitStreamParser::readPair(BitSource& bits, std::array<int, 3>& values) {
    // A lone last codeword goes back to ASCII, as does the unlatch codeword.
    if (bits.available() == 8)
        return PairRead::end;
    int first = 0;
    if (!bits.readBits(8, first))
        return PairRead::malformed;
    // The unlatch is consumed here, while a lone last codeword is left unread for the ASCII
    // decoder.
    if (first == unlatch)
        return PairRead::end;
    int second = 0;
    if (!bits.readBits(8, second))
        return PairRead::malformed;
    // Two zero codewords pack -1, which no three values make; it would index before the sets.
    if (first == 0 && second == 0)
        return PairRead::malformed;
    values = parseTwoBytes(first, second);
    return PairRead::values;
}

void DecodedBitStreamParser::writeFnc1(std::string& result) const {
    if (debugControlCharacters_)
        result += "{FNC1}";
    else
        result += char(0x1D);
}

// Returns nothing for a truncated designator or a codeword outside the ranges.
std::optional<int> DecodedBitStreamParser::readEciDesignator(BitSource& bits) {
    int first = 0;
    if (!bits.readBits(8, first) || first == 0 || first == 255)
        return std::nullopt;
    // 1..127 is a one-codeword designator (values 0..126), 128..191 two codewords (127..16382),
    // 192..254 three (16383..999999); codewords after the first count from 1.
    int second = 0;
    int third = 0;
    // Codeword 27 gives 26, the designator of UTF-8.
    if (first <= 127)
        return first - 1;
    if (!bits.readBits(8, second) || second == 0)
        return std::nullopt;
    // 128 and 1 give 127, the first value past the one-codeword range; 129 and 1 give 381.
    if (first <= 191)
        return (first - 128) * 254 + (second - 1) + 127;
    if (!bits.readBits(8, third) || third == 0)
        return std::nullopt;
    // 64516 is 254 squared, the number of pairs the two following codewords can form; 192, 1, 1
    // gives 16383.
    return (first - 192) * 64516 + (second - 1) * 254 + (third - 1) + 16383;
}

Ref<DecoderResult> DecodedBitStreamParser::decode(ArrayRef<char> bytes) {
    // Plain char may be signed, and codewords from 128 up would then turn negative and miss every
    // comparison.
    ArrayRef<unsigned char> unsignedBytes(bytes.size());
    for (int i = 0; i < bytes.size(); ++i)
        unsignedBytes[i] = static_cast<unsigned char>(bytes[i]);
    BitSource bits(unsignedBytes);
    // Changes left from an earlier decode would point into a different text.
    charsetChanges_.clear();
    std::string result;
    // Filled by the macro codewords, whose closing characters belong after all of the message.
    std::string trailer;
    std::vector<ArrayRef<char>> byteSegments;
    Mode mode = Mode::ascii;
    // A latch in the last codeword ends the loop before its segment starts, so each segment
    // decoder is entered with bits left to read.
    do {
        bool ok = true;
        switch (mode) {
        case Mode::ascii: {
            const NextMode next = decodeAsciiSegment(bits, result, trailer);
            ok = next.ok;
            mode = next.mode;
            break;
        }
        case Mode::c40:
            ok = decodeC40Segment(bits, result);
            mode = Mode::ascii;
            break;
        case Mode::text:
            ok = decodeTextSegment(bits, result);
            mode = Mode::ascii;
            break;
        case Mode::ansiX12:
            ok = decodeAnsiX12Segment(bits, result);
            mode = Mode::ascii;
            break;
        case Mode::edifact:
            ok = decodeEdifactSegment(bits, result);
            mode = Mode::ascii;
            break;
        case Mode::base256:
            ok = decodeBase256Segment(bits, result, byteSegments);
            mode = Mode::ascii;
            break;
        // The loop ends as soon as the mode becomes pad, so this case only completes the switch.
        case Mode::pad:
            ok = false;
            break;
        }
        if (!ok)
            return {};
    } while (mode != Mode::pad && bits.available() > 0);
    // ASCII reads whole codewords, so the byte offset now points just past the first pad.
    if (mode == Mode::pad && !padsFollow(unsignedBytes, bits.getByteOffset()))
        return {};
    result += trailer;
    ArrayRef<ArrayRef<char>> segments(new Array<ArrayRef<char>>(std::move(byteSegments)));
    return Ref<DecoderResult>(
        new DecoderResult(bytes, textWithCharsetChanges(result, charsetChanges_, charset::kIso8859_1), segments, ""));
}

// Returns after one character, at a latch or at a pad, and loops over codewords that add no single
// character, such as digit pairs and FNC1. The upper shift is local: it lasts until the next
// character, which ends the call.
DecodedBitStreamParser::NextMode DecodedBitStreamParser::decodeAsciiSegment(BitSource& bits, std::string& result,
                                                                            std::string& trailer) {
    constexpr NextMode failure{false, Mode::ascii};
    bool upperShift = false;
    do {
        int codeword = 0;
        if (!bits.readBits(8, codeword) || codeword == 0)
            return failure;
        // Codewords hold the character plus one: 66 is 'A'.
        if (codeword <= 128) {
            result += upper(codeword - 1, upperShift);
            return {true, Mode::ascii};
        }
        if (codeword == 129)
            return {true, Mode::pad};
        if (codeword <= 229) {
            // 130 to 229 stand for "00" to "99": 142 gives "12", and 137 gives 7, which needs the
            // leading zero.
            const int digits = codeword - 130;
            if (digits < 10)
                result += '0';
            result += std::to_string(digits);
            // In a do-while loop this jumps to the condition, so a digit pair in the last codeword
            // ends the segment normally.
            continue;
        }
        switch (codeword) {
        case 230:
            return {true, Mode::c40};
        case 231:
            return {true, Mode::base256};
        case 232:
            writeFnc1(result);
            break;
        case 233: {
            // Structured append: the symbol's sequence position, then two file-id codewords.
            int ignored = 0;
            for (int i = 0; i < 3; ++i)
                if (!bits.readBits(8, ignored))
                    return failure;
            break;
        }
        case 234:
            if (debugControlCharacters_)
                result += "{R-P}";
            break;
        case 235:
            upperShift = true;
            break;
        case 236:
        case 237:
            result += "[)>\x1E";
            // Appended apart from the header, because a hexadecimal escape takes in all hex digits
            // that follow and would swallow these.
            result += codeword == 236 ? "05" : "06";
            result += '\x1D';
            trailer += "\x1E\x04";
            break;
        case 238:
            return {true, Mode::ansiX12};
        case 239:
            return {true, Mode::text};
        case 240:
            return {true, Mode::edifact};
        case 241: {
            const std::optional<int> eci = readEciDesignator(bits);
            if (!eci)
                return failure;
            // Binary data (ECI 899) and sets the kit cannot name pass byte for byte, as Latin-1 does.
            const Ref<common::CharacterSetECI> charset = common::CharacterSetECI::getCharacterSetECIByValue(*eci);
            // The size of the text so far marks where the new set begins; bytes before it keep the
            // earlier one.
            charsetChanges_.push_back({result.size(), charset ? charset->name() : charset::kIso8859_1});
            break;
        }
        // In ASCII there is nothing to unlatch from, so this codeword is accepted only as the very
        // last one.
        case unlatch:
            if (bits.available() != 0)
                return failure;
            break;
        default:
            return failure;
        }
    } while (bits.available() > 0);
    return {true, Mode::ascii};
}

// C40 and Text share this routine and differ in the basic and shift 3 sets. Both shift states live
// outside the loop, because a shift may be the last value of one pair and apply to the first value
// of the next.
bool DecodedBitStreamParser::decodeC40OrTextSegment(BitSource& bits, std::string& result, bool text) {
    const char* basicSet = text ? textBasicSet : c40BasicSet;
    bool upperShift = false;
    int shift = 0;
    do {
        std::array<int, 3> values{};
        const PairRead read = readPair(bits, values);
        // An unlatch or a lone last codeword ends the segment successfully; malformed input fails
        // it.
        if (read != PairRead::values)
            return read == PairRead::end;
        for (const int value : values) {
            switch (shift) {
            case 0:
                if (value < 3) {
                    shift = value + 1;
                    // Continues with the next value and so skips the reset at the end of the loop
                    // body, keeping the shift for exactly one value.
                    continue;
                }
                if (value >= basicSetLength)
                    return false;
                result += upper(static_cast<unsigned char>(basicSet[value]), upperShift);
                upperShift = false;
                break;
            // Shift 1 values are the control characters themselves.
            case 1:
                result += upper(value, upperShift);
                upperShift = false;
                break;
            case 2:
                if (value < shift2SetLength) {
                    result += upper(static_cast<unsigned char>(shift2Set[value]), upperShift);
                    upperShift = false;
                } else if (value == shift2Fnc1) {
                    writeFnc1(result);
                } else if (value == shift2UpperShift) {
                    // Applies to the next character written; the pending shift is cleared below,
                    // so that character may carry a shift of its own.
                    upperShift = true;
                } else {
                    return false;
                }
                break;
            default:
                // In C40, value 1 gives 97, 'a'; in Text the table gives 'A' for the same value.
                if (!text) {
                    result += upper(value + 96, upperShift);
                } else {
                    if (value >= textShift3SetLength)
                        return false;
                    result += upper(static_cast<unsigned char>(textShift3Set[value]), upperShift);
                }
                upperShift = false;
                break;
            }
            shift = 0;
        }
    } while (bits.available() > 0);
    return true;
}

bool DecodedBitStreamParser::decodeAnsiX12Segment(BitSource& bits, std::string& result) {
    static constexpr char specials[] = {'\r', '*', '>', ' '};
    do {
        std::array<int, 3> values{};
        const PairRead read = readPair(bits, values);
        if (read != PairRead::values)
            return read == PairRead::end;
        // There are no shifts here, so each value is one character: 3 is a space, 4 gives 48, '0',
        // and 14 gives 65, 'A'. A value of 40 fails.
        for (const int value : values) {
            if (value < 4)
                result += specials[value];
            else if (value < 14)
                result += char(value + 44);
            else if (value < 40)
                result += char(value + 51);
            else
                return false;
        }
    } while (bits.available() > 0);
    return true;
}

bool DecodedBitStreamParser::decodeEdifactSegment(BitSource& bits, std::string& result) {
    do {
        // One or two remaining codewords are ASCII without an unlatch. Otherwise at least three
        // remain, which hold exactly four six-bit values.
        if (bits.available() <= 16)
            return true;
        for (int i = 0; i < 4; ++i) {
            int value = 0;
            if (!bits.readBits(6, value))
                return false;
            if (value == edifactUnlatch) {
                // ASCII resumes on a whole codeword, so the rest of the current one is dropped: an
                // unlatch as the first value leaves the offset at 6 and two bits to skip.
                const int bitOffset = bits.getBitOffset();
                int ignored = 0;
                return bitOffset == 0 || bits.readBits(8 - bitOffset, ignored);
            }
            // Six bits cover the codes 32 to 94: with bit 0x20 set the value is the code itself,
            // as 48 is '0'; otherwise 64 is added, so 1 becomes 'A'.
            result += char((value & 0x20) != 0 ? value : value + 0x40);
        }
    } while (bits.available() > 0);
    return true;
}

namespace {

// The 255-state randomisation of Base 256 codewords, undone at a 1-based position.
int unrandomize255State(int codeword, int position) {
    // At position 2 this is 298 % 255 + 1 = 44, so codeword 47 gives 3, and codeword 10 gives -34,
    // which wraps to 222.
    const int pseudoRandom = ((149 * position) % 255) + 1;
    const int value = codeword - pseudoRandom;
    return value >= 0 ? value : value + 256;
}

} // namespace

bool DecodedBitStreamParser::decodeBase256Segment(BitSource& bits, std::string& result,
                                                  std::vector<ArrayRef<char>>& byteSegments) {
    // The position counts every codeword of the symbol, the length codewords included, so it must
    // advance with each one read.
    int position = bits.getByteOffset() + 1;
    int codeword = 0;
    if (!bits.readBits(8, codeword))
        return false;
    const int d1 = unrandomize255State(codeword, position++);
    int count = 0;
    // A length of zero means the segment fills the rest of the data.
    if (d1 == 0) {
        count = bits.available() / 8;
    } else if (d1 < 250) {
        count = d1;
    } else {
        if (!bits.readBits(8, codeword))
            return false;
        // Longer lengths take two codewords: 250 followed by 5 gives 250 * 1 + 5 = 255.
        count = 250 * (d1 - 249) + unrandomize255State(codeword, position++);
    }
    // Checked before the segment is allocated, so a length beyond the remaining data fails without
    // reading on.
    if (count < 0 || count * 8 > bits.available())
        return false;
    ArrayRef<char> segment(count);
    for (int i = 0; i < count; ++i) {
        if (!bits.readBits(8, codeword))
            return false;
        const char byte = char(unrandomize255State(codeword, position++));
        // Each byte goes both to the segment, which keeps it raw, and to the text, where the
        // character set in force applies.
        segment[i] = byte;
        result += byte;
    }
    byteSegments.push_back(segment);
    return true;
}

} // namespace zxing::datamatrix
