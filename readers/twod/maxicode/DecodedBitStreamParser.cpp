/*
 * Turns a symbol's six-bit codewords into text. decode picks by mode which codewords hold the
 * message, and decodeMessage walks them as a state machine over five 64-entry tables, whose
 * entries are either bytes or functions that switch tables, change the character set or expand a
 * number. In modes 2 and 3 the postcode, country and service class are put together from scattered
 * bits and inserted into the decoded text. Character set changes are offsets into that text, so a
 * step that trims or inserts text must adjust them too.
 */
#include "readers/twod/maxicode/DecodedBitStreamParser.h"

#include "readers/twod/CharacterSetECI.h"
#include "readers/twod/qrcode/CharacterSetNames.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace zxing::maxicode::DecodedBitStreamParser {

namespace {

// Each code set maps a codeword to a byte; the letters "A" to "R" never occur as
// characters and stand for the functions below.
enum Function : char {
    // The shifts must stay consecutive and in set order, as must the two latches: decodeMessage
    // gets the set's index by subtracting ShiftA or LatchA.
    ShiftA = 'A',
    ShiftB = 'B',
    ShiftC = 'C',
    ShiftD = 'D',
    ShiftE = 'E',
    TwoShiftA = 'F',
    ThreeShiftA = 'G',
    LatchA = 'H',
    LatchB = 'I',
    Lock = 'J',
    Eci = 'K',
    NumericShift = 'L',
    Pad = 'M',
    // A table cannot hold these letters as bytes, since they would read as functions. The letter
    // comes from the codeword instead: 1 gives 'A' (1 + 64) or, for LowerLetter, 'a' (1 + 96).
    UpperLetter = 'Q',
    LowerLetter = 'R',
};

using CodeSet = std::array<char, 64>;

void fill(CodeSet& set, int first, std::initializer_list<int> bytes) {
    for (const int byte : bytes)
        set[size_t(first++)] = char(byte);
}

void fillRange(CodeSet& set, int first, int last, int firstByte) {
    for (int i = first; i <= last; ++i)
        set[size_t(i)] = char(firstByte + i - first);
}

// Codewords 27 to 31 are the same in sets A to D.
void fillControls(CodeSet& set) { fill(set, 27, {Eci, 0x1C, 0x1D, 0x1E, NumericShift}); }

std::array<CodeSet, 5> buildCodeSets() {
    CodeSet a{}, b{}, c{}, d{}, e{};
    a[0] = '\r';
    for (int i = 1; i <= 26; ++i)
        a[size_t(i)] = UpperLetter;
    fillControls(a);
    fill(a, 32, {' ', Pad});
    fillRange(a, 34, 58, 0x22);
    fill(a, 59, {ShiftB, ShiftC, ShiftD, ShiftE, LatchB});

    b[0] = 0x60;
    for (int i = 1; i <= 26; ++i)
        b[size_t(i)] = LowerLetter;
    fillControls(b);
    fill(b, 32, {'{', Pad, '}', '~', 0x7F, ';', '<', '=', '>', '?', '[', '\\', ']', '^', '_', ' '});
    fill(b, 48, {',', '.', '/', ':', '@', '!', '|', Pad, TwoShiftA, ThreeShiftA, Pad});
    fill(b, 59, {ShiftA, ShiftC, ShiftD, ShiftE, LatchA});

    fillRange(c, 0, 26, 0xC0);
    fillControls(c);
    fillRange(c, 32, 36, 0xDB);
    fill(c, 37, {0xAA, 0xAC, 0xB1, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE});
    fillRange(c, 48, 57, 0x80);
    // Lock sits at 60, where sets A and B have ShiftC: the same codeword sent twice shifts to C
    // and then stays there. Sets D and E follow the same pattern at 61 and 62.
    fill(c, 58, {LatchA, ' ', Lock, ShiftD, ShiftE, LatchB});

    fillRange(d, 0, 26, 0xE0);
    fillControls(d);
    fillRange(d, 32, 36, 0xFB);
    fill(d, 37, {0xA1, 0xA8, 0xAB, 0xAF, 0xB0, 0xB4, 0xB7, 0xB8, 0xBB, 0xBF});
    fillRange(d, 47, 57, 0x8A);
    fill(d, 58, {LatchA, ' ', ShiftC, Lock, ShiftE, LatchB});

    fillRange(e, 0, 26, 0x00);
    fill(e, 27, {Eci, Pad, Pad, 0x1B, NumericShift, 0x1C, 0x1D, 0x1E, 0x1F});
    fill(e, 36, {0x9F, 0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE, 0xB6});
    fillRange(e, 48, 57, 0x95);
    fill(e, 58, {LatchA, ' ', ShiftC, ShiftD, Lock, LatchB});
    return {a, b, c, d, e};
}

const std::array<CodeSet, 5>& codeSets() {
    static const std::array<CodeSet, 5> sets = buildCodeSets();
    return sets;
}

bool isFunction(char entry) { return entry >= 'A' && entry <= 'R'; }

// The width is a minimum: 1234 at width 3 keeps its four digits. snprintf holds the text to the
// buffer's 31 characters, whatever width a symbol gives.
std::string zeroPadded(long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

constexpr int largestNumericShift = 999999999;
// Two literals, because "\x1E01" would be read as one long hex escape.
constexpr std::string_view carrierHeader = "[)>\x1E" "01\x1D";
// The header plus the two year digits, after which the carrier fields go.
constexpr size_t carrierSplit = 9;

} // namespace

// Bits count from 1, the top bit of codeword 0: bit 53 is in codeword 8, shifted down by 1. Bits
// outside the data read as 0.
int readBit(ArrayRef<char> data, int bitNumber) {
    const int index = (bitNumber - 1) / 6;
    if (bitNumber < 1 || index >= data.size())
        return 0;
    return (data[index] >> (5 - (bitNumber - 1) % 6)) & 1;
}

int readBits(ArrayRef<char> data, std::initializer_list<int> bitNumbers) {
    int value = 0;
    for (const int n : bitNumbers)
        value = (value << 1) | readBit(data, n);
    return value;
}

int readCountry(ArrayRef<char> data) { return readBits(data, {53, 54, 43, 44, 45, 46, 47, 48, 37, 38}); }

int readServiceClass(ArrayRef<char> data) { return readBits(data, {55, 56, 57, 58, 59, 60, 49, 50, 51, 52}); }

int readPostcodeLength(ArrayRef<char> data) { return readBits(data, {39, 40, 41, 42, 31, 32}); }

// Thirty bits, highest first, so the value stays below 2^30 and fits an int.
int readPostcodeNumber(ArrayRef<char> data) {
    return readBits(data, {33, 34, 35, 36, 25, 26, 27, 28, 29, 30, 19, 20, 21, 22, 23,
                           24, 13, 14, 15, 16, 17, 18, 7,  8,  9,  10, 11, 12, 1,  2});
}

std::string readPostcodeText(ArrayRef<char> data) {
    // The same 36 bits that mode 2 splits into length and number, taken here as six codewords of
    // set A.
    const int values[6] = {
        readBits(data, {39, 40, 41, 42, 31, 32}), readBits(data, {33, 34, 35, 36, 25, 26}),
        readBits(data, {27, 28, 29, 30, 19, 20}), readBits(data, {21, 22, 23, 24, 13, 14}),
        readBits(data, {15, 16, 17, 18, 7, 8}),   readBits(data, {9, 10, 11, 12, 1, 2}),
    };
    const CodeSet& setA = codeSets()[0];
    std::string text;
    for (const int value : values) {
        const char entry = setA[size_t(value)];
        if (entry == UpperLetter)
            text += char(value + 64);
        else if (!isFunction(entry))
            text += entry;
        // A function has no character in a postcode; it is left out.
    }
    return text;
}

namespace {

// A symbol of a structured-append sequence opens its message with a pad, then a codeword of its
// position (high three bits) and the symbol count (low three), each less one.
bool opensWithStructuredAppend(ArrayRef<char> data, int start, int end) {
    constexpr int padInSetA = 33;
    if (end - start < 2 || (data[start] & 0x3F) != padInSetA)
        return false;
    // Codeword 10 is 001 010 in binary: position 1, last position 2, so the second of three
    // symbols. A lone symbol or a position past the last is no such header, and both codewords are
    // then read as message.
    const int sequence = data[start + 1] & 0x3F;
    const int position = sequence >> 3;
    const int lastPosition = sequence & 7;
    return lastPosition >= 1 && position <= lastPosition;
}

} // namespace

// Gives nothing when an ECI or a numeric shift is cut short or its number is too large. The range
// is cut to the data's size.
std::optional<Message> decodeMessage(ArrayRef<char> data, int start, int count) {
    const int end = std::min(start + count, data.size());
    const auto& sets = codeSets();
    int current = 0;
    int saved = 0;
    int shiftCounter = -1;
    size_t padRun = 0;
    Message message;
    std::string& text = message.text;
    if (opensWithStructuredAppend(data, start, end))
        start += 2;
    for (int i = start; i < end; ++i) {
        const int codeword = data[i] & 0x3F;
        const char entry = sets[size_t(current)][size_t(codeword)];
        // Counts the pads at the very end only; any other codeword, even a shift, starts the count
        // again.
        padRun = entry == Pad ? padRun + 1 : 0;
        switch (entry) {
        case ShiftA:
        case ShiftB:
        case ShiftC:
        case ShiftD:
        case ShiftE:
            // The counter of 1 drops to 0 at the foot of the loop, so the next codeword is read in
            // the new set and the one after it in the saved set.
            saved = current;
            current = entry - ShiftA;
            shiftCounter = 1;
            break;
        case TwoShiftA:
        case ThreeShiftA:
            saved = current;
            current = 0;
            shiftCounter = entry == TwoShiftA ? 2 : 3;
            break;
        case LatchA:
        case LatchB:
            current = entry - LatchA;
            shiftCounter = -1;
            break;
        case Lock:
            // Without a running counter the foot of the loop never goes back to the saved set.
            shiftCounter = -1;
            break;
        case Eci: {
            if (i + 1 >= end)
                return std::nullopt;
            const int first = data[++i] & 0x3F;
            int extra = 0;
            // The leading one bits of the first codeword tell how many more follow. ECI 899 comes
            // as 46, 3: 46 is 101110, so one more follows, and 14 * 64 + 3 = 899.
            while (extra < 6 && (first & (0x20 >> extra)))
                ++extra;
            long long value = first & (0x3F >> (extra + 1));
            if (i + extra >= end)
                return std::nullopt;
            for (int k = 0; k < extra; ++k)
                value = value * 64 + (data[++i] & 0x3F);
            // Binary data (ECI 899) and sets the kit cannot name pass byte for byte, as Latin-1 does.
            const Ref<common::CharacterSetECI> charset =
                value <= 999999 ? common::CharacterSetECI::getCharacterSetECIByValue(int(value))
                                : Ref<common::CharacterSetECI>();
            message.charsetChanges.push_back({text.size(), charset ? charset->name() : charset::kIso8859_1});
            break;
        }
        case NumericShift: {
            if (i + 5 >= end)
                return std::nullopt;
            // Five codewords hold 30 bits, up to 1073741823, hence the check below.
            long long value = 0;
            for (int k = 0; k < 5; ++k)
                value = (value << 6) + (data[++i] & 0x3F);
            // Nine digits is all a numeric shift may carry; more means a misread symbol.
            if (value > largestNumericShift)
                return std::nullopt;
            // Padding keeps leading zeros: 42 becomes 000000042.
            text += zeroPadded(value, 9);
            break;
        }
        case Pad:
            text += ' ';
            break;
        case UpperLetter:
            text += char(codeword + 64);
            break;
        case LowerLetter:
            text += char(codeword + 96);
            break;
        default:
            text += entry;
        }
        if (shiftCounter == 0)
            current = saved;
        --shiftCounter;
        if (shiftCounter < -1)
            shiftCounter = -1;
    }
    // Pads inside the message stay as spaces; those that end it are cut, and changes recorded
    // among them move back to the new end.
    text.resize(text.size() - std::min(padRun, text.size()));
    for (CharsetChange& change : message.charsetChanges)
        change.start = std::min(change.start, text.size());
    return message;
}

namespace {

// The carrier fields of modes 2 and 3 go in front of the message, or after the year of a carrier
// header; the character sets of the message's pieces move with them.
std::optional<Message> withCarrierFields(Message message, const std::string& fields) {
    const bool header = message.text.compare(0, carrierHeader.size(), carrierHeader) == 0;
    if (header && message.text.size() < carrierSplit)
        return std::nullopt;
    const size_t at = header ? carrierSplit : 0;
    message.text.insert(at, fields);
    // A change right at the insertion point moves as well, so the fields keep the character set in
    // force before it: with 18 characters of fields, a start of 9 becomes 27.
    for (CharsetChange& change : message.charsetChanges)
        if (change.start >= at)
            change.start += fields.size();
    return message;
}

} // namespace

Ref<DecoderResult> decode(ArrayRef<char> data, int mode) {
    std::optional<Message> message;
    if (mode == 2 || mode == 3) {
        const std::string postcode =
            mode == 2 ? zeroPadded(readPostcodeNumber(data), readPostcodeLength(data)) : readPostcodeText(data);
        const std::string fields = postcode + '\x1D' + zeroPadded(readCountry(data), 3) + '\x1D' +
                                   zeroPadded(readServiceClass(data), 3) + '\x1D';
        message = decodeMessage(data, 10, 84);
        if (message)
            message = withCarrierFields(std::move(*message), fields);
    } else if (mode == 4 || mode == 5) {
        message = decodeMessage(data, 1, mode == 4 ? 93 : 77);
    } else if (mode == 6) {
        // An empty message rather than none, so that the symbol still gives a result, with its
        // codewords and mode.
        message = Message();
    }
    // Reached by other modes as well as by a message that failed to decode; the caller gets a null
    // reference.
    if (!message)
        return {};
    const Ref<String> text = textWithCharsetChanges(message->text, message->charsetChanges, charset::kIso8859_1);
    return Ref<DecoderResult>(new DecoderResult(data, text,
                                                ArrayRef<ArrayRef<char>>(new Array<ArrayRef<char>>()),
                                                std::to_string(mode)));
}

} // namespace zxing::maxicode::DecodedBitStreamParser
