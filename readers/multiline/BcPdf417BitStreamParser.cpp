/*
 * Decodes a symbol's codewords as a chain of runs: decode() hands the codeword that opens a run to
 * act(), which picks a compaction routine and gets back the index where the next run starts. The
 * routines share one Decoding, append their output to its TaggedText and tag bytes with the
 * character set that ECI designators change along the way. A compaction routine stops at a
 * codeword that ends its mode without consuming it, so that the main loop can act on it. An absent
 * index from act(), or one outside the array, fails the whole decoding; partial text is not
 * returned.
 */
#include "readers/multiline/BcPdf417BitStreamParser.h"

#include "readers/twod/CharacterSetECI.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int32_t kTextLatch = 900;
constexpr int32_t kByteLatch = 901;
constexpr int32_t kNumericLatch = 902;
constexpr int32_t kTextGsAlpha = 903;
constexpr int32_t kTextGsMixed = 904;
constexpr int32_t kGsNumeric = 905;
constexpr int32_t kByteShift = 913;
constexpr int32_t kEnvelope05 = 916;
constexpr int32_t kEnvelope06 = 917;
constexpr int32_t kLinkage = 918;
constexpr int32_t kLinkageAscii = 920;
constexpr int32_t kMacroTerminator = 922;
constexpr int32_t kMacroOptionalField = 923;
constexpr int32_t kByteLatch6 = 924;
constexpr int32_t kReserved1 = 925;
constexpr int32_t kReserved2 = 926;
constexpr int32_t kEci = 927;
constexpr int32_t kMacroControlBlock = 928;

// The ASCII group separator, record separator and end of transmission. The envelope's header uses
// the first two, its trailer the last two.
constexpr char kGs = 0x1D;
constexpr char kRs = 0x1E;
constexpr char kEot = 0x04;
constexpr const char* kAscii = "ASCII";
// Fifteen base-900 digits hold a leading 1 and up to 44 decimal digits. decodeBase900toBase10
// depends on groups being small: its 64-bit products fit up to 18 codewords.
constexpr std::size_t kMaxNumericGroup = 15;
// Five codewords carry six bytes, since 900^5 (about 5.9 x 10^14) exceeds 256^6 (about 2.8 x
// 10^14).
constexpr std::size_t kCodewordsPerByteGroup = 5;

// Indexed by the text value, so 10 is '&'. Values 25 to 29 have no entry because decodeTextValues
// uses them for the space and for mode changes.
constexpr std::array<char, 25> kMixed = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '&', '\r', '\t',
                                         ',', ':', '#', '-', '.', '$', '/', '+', '%', '*', '=', '^'};
// Indexed by the text value like kMixed; 28 is the last entry because 29 leaves the punctuation
// mode.
constexpr std::array<char, 29> kPunctuation = {';', '<', '>', '@', '[', '\\', ']', '_', '`', '~',
                                               '!', '\r', '\t', ',', ':', '\n', '-', '.', '$', '/',
                                               '"', '|', '*', '(', ')', '?', '{', '}', '\''};

bool isOneOf(int32_t code, std::initializer_list<int32_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// 900, 903, 904 and 913 are not listed because textCompaction handles them as part of a text run.
bool endsText(int32_t code) {
    return isOneOf(code, {kByteLatch, kNumericLatch, kGsNumeric, kMacroTerminator, kMacroOptionalField, kByteLatch6,
                          kMacroControlBlock});
}

// 901 and 924 are listed although they open byte runs themselves: the main loop then starts a new
// run, and with it a new grouping by five.
bool endsBytes(int32_t code) {
    return isOneOf(code, {kTextLatch, kByteLatch, kNumericLatch, kMacroTerminator, kMacroOptionalField, kByteLatch6,
                          kMacroControlBlock});
}

// 902 is not listed because within a numeric run it closes the current group and the run goes on.
bool endsNumeric(int32_t code) {
    return isOneOf(code,
                   {kTextLatch, kByteLatch, kMacroTerminator, kMacroOptionalField, kByteLatch6, kMacroControlBlock});
}

// The decoded text with the character set of every byte range.
class TaggedText {
public:
    // Extends the last range when the character set is unchanged, so "AB" followed by a separator
    // gives one ASCII range 0 to 3, not two. Empty input adds no range, so every range covers at
    // least one byte.
    void append(std::string_view bytes, const std::string& charset) {
        if (bytes.empty())
            return;
        const uint64_t start = text_.text.size();
        text_.text.append(bytes);
        std::vector<BcEncodingRange>& ranges = text_.encodings;
        if (!ranges.empty() && ranges.back().charset == charset && ranges.back().end == start)
            ranges.back().end = text_.text.size();
        else
            ranges.push_back({charset, start, text_.text.size()});
    }
    void append(char c) { append(std::string_view(&c, 1), kAscii); }

    bool empty() const { return text_.text.empty(); }
    BcParsedText take() { return std::move(text_); }

private:
    BcParsedText text_;
};

// The last two modes hold for a single value, after which decodeTextValues returns to the mode
// before the shift.
enum class SubMode { alpha, lower, mixed, punctuation, alphaShift, punctuationShift };

// The state that the compaction routines share during one decode() call. The codewords are only
// viewed, so the caller's array must outlive it. The length counts the descriptor itself, which
// puts the data at indexes 1 to length - 1. at() does not check its index; inArray() checks
// against the whole array, not against the length, and so admits the codewords behind the data.
struct Decoding {
    std::span<const int32_t> codewords;
    int32_t length = 0;  // the length descriptor
    TaggedText text;
    std::string charset = "ISO8859-1";
    BcPdf417Metadata metadata;

    int32_t at(int32_t index) const { return codewords[static_cast<std::size_t>(index)]; }
    bool inArray(int32_t index) const { return index >= 0 && static_cast<std::size_t>(index) < codewords.size(); }
};

// A byte shifted into text is in the character set of the data, not one of the text tables.
void decodeTextValues(const std::vector<int32_t>& values, const std::vector<int32_t>& shiftedBytes,
                      TaggedText& text, SubMode initial, const std::string& byteCharset) {
    SubMode mode = initial;
    // One remembered mode is enough: shiftTo is called only from alpha, lower and mixed, so a
    // shift is never entered from another shift.
    SubMode beforeShift = initial;
    const auto shiftTo = [&](SubMode shifted) {
        beforeShift = mode;
        mode = shifted;
    };
    // The two vectors run in parallel; shiftedBytes matters only where the value is 913. Codeword
    // 812, for example, arrives as 27 and 2: starting in alpha it switches to lower and writes
    // 'c', starting in lower it writes a single 'C' and stays in lower.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int32_t value = values[i];
        const char byte = static_cast<char>(shiftedBytes[i] & 0xFF);
        const std::string_view shiftedByte(&byte, 1);
        // Latches and separators mean the same in every mode, so they are handled ahead of the
        // switch. They also cancel a pending shift, because they set the mode directly.
        if (value == kTextLatch) {
            mode = SubMode::alpha;
            continue;
        }
        if (value == kTextGsAlpha || value == kTextGsMixed) {
            text.append(kGs);
            mode = value == kTextGsAlpha ? SubMode::alpha : SubMode::mixed;
            continue;
        }
        switch (mode) {
        case SubMode::alpha:
        case SubMode::lower: {
            const char first = mode == SubMode::alpha ? 'A' : 'a';
            if (value < 26)
                text.append(static_cast<char>(first + value));
            else if (value == 26)
                text.append(' ');
            else if (value == 27 && mode == SubMode::alpha)
                mode = SubMode::lower;
            else if (value == 27)
                shiftTo(SubMode::alphaShift);
            else if (value == 28)
                mode = SubMode::mixed;
            else if (value == 29)
                shiftTo(SubMode::punctuationShift);
            else if (value == kByteShift)
                text.append(shiftedByte, byteCharset);
            break;
        }
        case SubMode::mixed:
            if (value < 25)
                text.append(kMixed[static_cast<std::size_t>(value)]);
            else if (value == 25)
                mode = SubMode::punctuation;
            else if (value == 26)
                text.append(' ');
            else if (value == 27)
                mode = SubMode::lower;
            else if (value == 28)
                mode = SubMode::alpha;
            else if (value == 29)
                shiftTo(SubMode::punctuationShift);
            else if (value == kByteShift)
                text.append(shiftedByte, byteCharset);
            break;
        case SubMode::punctuation:
            if (value < 29)
                text.append(kPunctuation[static_cast<std::size_t>(value)]);
            else if (value == 29)
                mode = SubMode::alpha;
            else if (value == kByteShift)
                text.append(shiftedByte, byteCharset);
            break;
        case SubMode::alphaShift:
            if (value < 26)
                text.append(static_cast<char>('A' + value));
            else if (value == 26)
                text.append(' ');
            // A table value ends the shift even when it wrote nothing, as 27 to 29 do; otherwise
            // the shift would spill over to the next value.
            if (value < 30 || value == kByteShift)
                mode = beforeShift;
            break;
        case SubMode::punctuationShift:
            if (value < 29) {
                text.append(kPunctuation[static_cast<std::size_t>(value)]);
                mode = beforeShift;
            } else if (value == 29) {
                // Here 29 is a latch to alpha, as in the punctuation mode itself, so the mode
                // before the shift is dropped.
                mode = SubMode::alpha;
            } else if (value == kByteShift) {
                text.append(shiftedByte, byteCharset);
                mode = beforeShift;
            }
            break;
        }
    }
}

// Collects the values of the whole run first and decodes them in one pass, since the sub-mode
// carries over from codeword to codeword. The output goes to a separate argument so that
// decodeMacroBlock can read a file id without adding it to the symbol's text. Returns the index of
// the codeword that ended the run, or of the end of the data.
int32_t textCompaction(const Decoding& d, int32_t index, TaggedText& text, SubMode initial) {
    std::vector<int32_t> values;
    std::vector<int32_t> shiftedBytes;
    const auto add = [&](int32_t value, int32_t shifted) {
        values.push_back(value);
        shiftedBytes.push_back(shifted);
    };
    while (index < d.length) {
        const int32_t code = d.at(index);
        if (code < kTextLatch) {
            // A codeword below 900 packs two base-30 values, the high one first: 63 gives 2 and 3,
            // which is "CD" in alpha.
            add(code / 30, 0);
            add(code % 30, 0);
        } else if (code == kTextLatch || code == kTextGsAlpha || code == kTextGsMixed) {
            add(code, 0);
        } else if (code == kByteShift) {
            if (!d.inArray(index + 1))
                break;
            // The byte travels beside its 913 and is skipped here, so that it is not split into
            // two text values.
            add(code, d.at(index + 1));
            ++index;
        } else if (endsText(code)) {
            break;
        }
        ++index;
    }
    decodeTextValues(values, shiftedBytes, text, initial, d.charset);
    return index;
}

// Writes the low 48 bits as six bytes, the most significant first.
void appendBigEndian(uint64_t value, std::string& bytes) {
    for (int shift = 40; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Keeps one codeword, v, in hand, because a group of five becomes six bytes only if another data
// codeword follows it. Five codewords thus give five bytes, six give 6 + 1 = 7 and ten give 6 + 5
// = 11.
int32_t byteCompactionLatch901(Decoding& d, int32_t index, std::string& bytes) {
    if (index >= d.length)
        return index;
    int32_t v = d.at(index++);
    std::vector<int32_t> buffer;
    uint64_t value = 0;
    bool stopped = false;
    while (index < d.length) {
        buffer.push_back(v);
        const int32_t next = d.at(index++);
        if (endsBytes(next)) {
            // Steps back so that the main loop sees the codeword that ended the run. v is already
            // in the buffer at this point, which is what stopped records.
            --index;
            stopped = true;
            break;
        }
        value = value * 900 + static_cast<uint64_t>(v);
        if (buffer.size() == kCodewordsPerByteGroup) {
            appendBigEndian(value, bytes);
            buffer.clear();
            value = 0;
        }
        v = next;
    }
    // When the data ran out instead, the codeword in hand has not been buffered yet.
    if (!stopped && v < kTextLatch)
        buffer.push_back(v);
    for (const int32_t code : buffer)
        bytes.push_back(static_cast<char>(code & 0xFF));
    return index;
}

// Unlike latch 901, a full group of five becomes six bytes at once, without looking at what
// follows: ten codewords give twelve bytes.
int32_t byteCompactionLatch924(Decoding& d, int32_t index, std::string& bytes) {
    std::vector<int32_t> group;
    uint64_t value = 0;
    for (; index < d.length; ++index) {
        const int32_t code = d.at(index);
        if (endsBytes(code))
            break;
        if (code >= kTextLatch)
            continue;
        group.push_back(code);
        value = value * 900 + static_cast<uint64_t>(code);
        if (group.size() == kCodewordsPerByteGroup) {
            appendBigEndian(value, bytes);
            group.clear();
            value = 0;
        }
    }
    // A group cut short cannot hold six bytes; its codewords carry one byte each, as
    // under latch 901, rather than being lost.
    for (const int32_t code : group)
        bytes.push_back(static_cast<char>(code & 0xFF));
    return index;
}

int32_t byteCompaction(Decoding& d, int32_t latch, int32_t index) {
    std::string bytes;
    index = latch == kByteLatch ? byteCompactionLatch901(d, index, bytes) : byteCompactionLatch924(d, index, bytes);
    // The whole run is tagged with the character set in force now; a later ECI affects only later
    // runs.
    d.text.append(bytes, d.charset);
    return index;
}

// The base-900 group read as one number, in decimal, without its leading "1".
std::optional<std::string> decodeBase900toBase10(std::span<const int32_t> group) {
    if (group.empty())
        return std::nullopt;
    // 900^k = 9^k x 100^k: codeword k from the end adds 9^k x codeword at base-100 digit k.
    std::vector<uint64_t> digits(group.size() * 2 + 12, 0);
    // Stays within 64 bits for the groups passed in, which hold at most fifteen codewords.
    uint64_t powerOf9 = 1;
    // The codewords 1 and 123 stand for 1 x 900 + 123 = 1023. The first pass leaves 23 and 1 in
    // the base-100 digits, the second adds 9 to the upper one, and the text 1023 loses its 1 and
    // becomes "023".
    for (std::size_t k = 0; k < group.size(); ++k) {
        uint64_t carry = powerOf9 * static_cast<uint64_t>(group[group.size() - 1 - k]);
        for (std::size_t position = k; carry != 0; ++position) {
            carry += digits[position];
            digits[position] = carry % 100;
            carry /= 100;
        }
        powerOf9 *= 9;
    }
    std::string decimal;
    for (std::size_t position = digits.size(); position-- > 0;) {
        if (decimal.empty() && digits[position] == 0)
            continue;
        // Only the topmost pair may be written as one digit; further down a pair below 10 needs
        // its zero.
        if (!decimal.empty() || digits[position] >= 10)
            decimal.push_back(static_cast<char>('0' + digits[position] / 10));
        decimal.push_back(static_cast<char>('0' + digits[position] % 10));
    }
    // The leading 1 protects the zeros behind it, so a number without it is not a valid group.
    // This also rejects the value zero, whose text is empty.
    if (decimal.empty() || decimal.front() != '1')
        return std::nullopt;
    return decimal.substr(1);
}

// Gathers codewords into groups of up to fifteen and converts each one on its own, since leading
// zeros are kept per group. One group that does not convert fails the entire run.
std::optional<int32_t> numericCompaction(Decoding& d, int32_t index) {
    std::vector<int32_t> group;
    bool end = false;
    while (index < d.length && !end) {
        const int32_t code = d.at(index++);
        // Set on the last data codeword as well, so that a short final group is still converted
        // below.
        end = index == d.length;
        if (code < kTextLatch) {
            group.push_back(code);
        } else if (endsNumeric(code)) {
            --index;
            end = true;
        }
        if (!group.empty() && (code == kNumericLatch || group.size() == kMaxNumericGroup || end)) {
            const std::optional<std::string> digits = decodeBase900toBase10(group);
            if (!digits)
                return std::nullopt;
            d.text.append(*digits, kAscii);
            group.clear();
        }
    }
    return index;
}

// Reads the segment index from two codewords, then the file id as text, then an optional
// terminator or optional fields. All of it goes to the metadata, none to the text.
std::optional<int32_t> decodeMacroBlock(Decoding& d, int32_t index) {
    if (index + 2 > d.length)
        return std::nullopt;
    const std::optional<std::string> segment = decodeBase900toBase10(d.codewords.subspan(static_cast<std::size_t>(index), 2));
    if (!segment)
        return std::nullopt;
    // Two codewords below 900 make at most 809999, so no more than five digits remain after the
    // leading 1 and the conversion to int cannot overflow. The value 1 leaves no digits and means
    // segment 0.
    d.metadata.segmentIndex = segment->empty() ? 0 : std::stoi(*segment);

    TaggedText fileId;
    int32_t i = textCompaction(d, index + 2, fileId, SubMode::alpha);
    d.metadata.fileId = fileId.take().text;
    if (!d.inArray(i))
        return std::nullopt;
    if (d.at(i) == kMacroTerminator) {
        d.metadata.lastSegment = true;
        return i + 1;
    }
    if (d.at(i) != kMacroOptionalField)
        return i;
    std::vector<int32_t> optional;
    // Only plain codewords may stand between the optional-field marker and the terminator; any
    // other codeword from 900 up fails the block.
    for (++i; i < d.length; ++i) {
        const int32_t code = d.at(i);
        if (code < kTextLatch) {
            optional.push_back(code);
            continue;
        }
        if (code != kMacroTerminator)
            return std::nullopt;
        d.metadata.lastSegment = true;
        d.metadata.optionalData = std::move(optional);
        return i + 2;
    }
    d.metadata.optionalData = std::move(optional);
    // Running out of data without a terminator is accepted, but lastSegment then stays false.
    return d.length;
}

// Only the opening part; decode() adds the closing separator and end character once all the data
// is read.
void appendEnvelopeHeader(TaggedText& text, std::string_view format) {
    text.append("[)>", kAscii);
    text.append(kRs);
    text.append(format, kAscii);
    text.append(kGs);
}

// One action of the main loop on `code`; the index after it, none on failure.
std::optional<int32_t> act(Decoding& d, int32_t code, int32_t index, bool& envelope) {
    switch (code) {
    case kTextLatch:
        return textCompaction(d, index, d.text, SubMode::alpha);
    case kByteLatch:
    case kByteLatch6:
        return byteCompaction(d, code, index);
    case kGsNumeric:
        // 905 is a separator followed by numeric data, so only this character sets it apart from
        // 902.
        d.text.append(kGs);
        [[fallthrough]];
    case kNumericLatch:
        return numericCompaction(d, index);
    case kByteShift:
        if (!d.inArray(index))
            return std::nullopt;
        // A single byte in the current character set; no mode stays latched, and the main loop
        // acts on the next codeword.
        d.text.append(std::string(1, static_cast<char>(d.at(index) & 0xFF)), d.charset);
        return index + 1;
    case kEnvelope05:
        appendEnvelopeHeader(d.text, "05");
        envelope = true;
        return numericCompaction(d, index);
    case kEnvelope06:
        appendEnvelopeHeader(d.text, "06");
        envelope = true;
        return textCompaction(d, index, d.text, SubMode::mixed);
    case kLinkage:
        d.metadata.linkageFlag = true;
        return index;
    case kLinkageAscii:
        d.metadata.linkageFlag = true;
        d.charset = kAscii;
        return index;
    // Both are valid only inside a macro block, where decodeMacroBlock consumes them.
    case kMacroTerminator:
    case kMacroOptionalField:
        return std::nullopt;
    case kReserved1:
        return index + 1;
    case kReserved2:
        return index + 2;
    case kEci: {
        if (!d.inArray(index))
            return std::nullopt;
        const auto entry = zxing::common::CharacterSetECI::getCharacterSetECIByValue(d.at(index));
        if (!entry)
            return std::nullopt;
        // Applies to the bytes that follow; ranges already appended keep their character set.
        d.charset = entry->name();
        return index + 1;
    }
    case kMacroControlBlock:
        return decodeMacroBlock(d, index);
    default:
        // No latch was seen, so the codeword is itself text, or a separator such as 903. Stepping
        // back by one lets textCompaction read it, in the default alpha mode.
        return textCompaction(d, index - 1, d.text, SubMode::alpha);
    }
}

} // namespace

std::optional<BcPdf417Data> BcPdf417BitStreamParser::decode(std::span<const int32_t> codewords) {
    if (codewords.size() < 2)
        return std::nullopt;
    Decoding d;
    d.codewords = codewords;
    d.length = codewords[0];
    // The length comes from the symbol, so it is checked before at() relies on it.
    if (d.length < 0 || static_cast<std::size_t>(d.length) > codewords.size())
        return std::nullopt;
    bool envelope = false;
    int32_t code = codewords[1];
    int32_t index = 2;
    while (index < d.length) {
        const std::optional<int32_t> next = act(d, code, index, envelope);
        // The next index may equal the length, and the line below then reads the codeword just
        // behind the data. That is why the array has to be longer than the data.
        if (!next || !d.inArray(*next))
            return std::nullopt;
        index = *next;
        code = d.at(index++);
    }
    // A symbol that yields only metadata, such as a lone macro block, counts as a failure.
    if (d.text.empty())
        return std::nullopt;
    if (envelope) {
        d.text.append(kRs);
        d.text.append(kEot);
    }
    return BcPdf417Data{d.text.take(), std::move(d.metadata)};
}
