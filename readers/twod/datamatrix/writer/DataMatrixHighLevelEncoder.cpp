/*
 * Turns text into the data codewords of a Data Matrix symbol, padded to the capacity of the symbol
 * chosen for it. The text becomes single bytes, and the main loop runs the current mode's step
 * from the current position; a step may request another mode, which the loop applies before the
 * next one. A lookahead estimates which mode is cheapest. C40, Text, X12 and EDIFACT pack values
 * in groups, so the end of a run depends on the codewords still free in the held symbol, and may
 * hand bytes back to ASCII. Failure yields an empty result.
 */
#include "readers/twod/datamatrix/writer/DataMatrixHighLevelEncoder.h"

#include "readers/twod/qrcode/CharsetConversion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zxing::datamatrix {

// The literal is split after \x1e because a hex escape takes as many hex digits as follow, and
// would swallow the 05.
const std::wstring& kMacro05Header = *new std::wstring(L"[)>\x1e" L"05\x1d");
const std::wstring& kMacro06Header = *new std::wstring(L"[)>\x1e" L"06\x1d");
const std::wstring& kMacroTrailer = *new std::wstring(L"\x1e\x04");

namespace {

constexpr int kLatin1Charset = 2;
constexpr uint8_t kPad = 129;
constexpr uint8_t kUpperShift = 235;
constexpr uint8_t kMacro05 = 236;
constexpr uint8_t kMacro06 = 237;
constexpr uint8_t kUnlatch = 254;
constexpr int kEdifactUnlatch = 31;
constexpr int kMaxBase256Length = 1555;
// Indexed by the mode's numeric value. The 0 for ASCII is not written, since asciiStep latches
// only to other modes.
constexpr std::array<uint8_t, 6> kLatchCodewords = {0, 230, 239, 238, 240, 231};

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool isUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool isLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool isNativeC40(uint8_t c) { return c == ' ' || isDigit(c) || isUpper(c); }
bool isNativeText(uint8_t c) { return c == ' ' || isDigit(c) || isLower(c); }
bool isX12Terminator(uint8_t c) { return c == '\r' || c == '*' || c == '>'; }
bool isNativeX12(uint8_t c) { return isX12Terminator(c) || isNativeC40(c); }
bool isNativeEdifact(uint8_t c) { return c >= 32 && c <= 94; }

using Counts = std::array<float, 6>;
using Ceilings = std::array<int, 6>;

constexpr size_t index(DataMatrixEncodation mode) { return size_t(mode); }

// Costs are compared in whole codewords, so a partly used codeword counts as a full one.
Ceilings ceilings(const Counts& counts) {
    Ceilings result{};
    for (size_t i = 0; i < counts.size(); ++i)
        result[i] = int(std::ceil(counts[i]));
    return result;
}

// The modes whose ceiling equals the smallest one, and how many there are.
struct Minimum {
    int value;
    std::array<bool, 6> attains;
    int count;
};

Minimum minimumOf(const Ceilings& c) {
    Minimum m{*std::min_element(c.begin(), c.end()), {}, 0};
    for (size_t i = 0; i < c.size(); ++i) {
        m.attains[i] = c[i] == m.value;
        m.count += m.attains[i];
    }
    return m;
}

// Adds the estimated cost of one byte, in codewords, to each mode. C40, Text and X12 put three
// values into two codewords, so a native byte costs 2/3 and a byte of two values 4/3; EDIFACT puts
// four values into three, hence 3/4. ASCII pays half a codeword per digit and rounds up before any
// other byte, as half a pair cannot be shared: "1A" costs 0.5, then 1 + 1 = 2.
void addByteCosts(Counts& counts, uint8_t c) {
    float& ascii = counts[index(DataMatrixEncodation::ascii)];
    if (isDigit(c))
        ascii += 0.5f;
    else if (c >= 128)
        ascii = std::ceil(ascii) + 2.0f;
    else
        ascii = std::ceil(ascii) + 1.0f;

    const auto shifted = [c](bool native, float nativeCost, float highCost, float otherCost) {
        return native ? nativeCost : c >= 128 ? highCost : otherCost;
    };
    counts[index(DataMatrixEncodation::c40)] += shifted(isNativeC40(c), 2.0f / 3.0f, 8.0f / 3.0f, 4.0f / 3.0f);
    counts[index(DataMatrixEncodation::text)] += shifted(isNativeText(c), 2.0f / 3.0f, 8.0f / 3.0f, 4.0f / 3.0f);
    counts[index(DataMatrixEncodation::x12)] += shifted(isNativeX12(c), 2.0f / 3.0f, 13.0f / 3.0f, 10.0f / 3.0f);
    counts[index(DataMatrixEncodation::edifact)] += shifted(isNativeEdifact(c), 3.0f / 4.0f, 17.0f / 4.0f, 13.0f / 4.0f);
    counts[index(DataMatrixEncodation::base256)] += 1.0f;
}

// C40 unless an X12 terminator comes before the first byte neither mode takes natively.
DataMatrixEncodation c40OrX12(const std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (isX12Terminator(c))
            return DataMatrixEncodation::x12;
        if (!isNativeC40(c))
            return DataMatrixEncodation::c40;
    }
    return DataMatrixEncodation::c40;
}

struct Encoder {
    std::string text;
    DataMatrixShape shape;
    DataMatrixSizeLimits limits;
    std::vector<uint8_t> codewords;
    // Index of the next byte to encode. Runs move it back to return bytes to ASCII.
    size_t position = 0;
    // The mode to change to after this step, as a number; -1 means stay.
    int requested = -1;
    // The symbol held so far, or null to force a new search. updateSymbolSize replaces it only
    // when it is too small, so it must be cleared before a smaller one can be found.
    const DataMatrixSymbolSize* symbolSize = nullptr;
    // Bytes at the end that are left unencoded because a macro codeword stands for them.
    size_t skipAtEnd = 0;
    DataMatrixEncodation mode = DataMatrixEncodation::ascii;
    bool failed = false;

    size_t end() const { return text.size() - skipAtEnd; }
    bool moreCharacters() const { return position < end(); }
    int remaining() const { return int(end()) - int(position); }
    int count() const { return int(codewords.size()); }
    uint8_t current() const { return uint8_t(text[position]); }
    void write(int codeword) { codewords.push_back(uint8_t(codeword)); }
    // At most the ASCII codewords the rest of the text takes (digit pairs counted as two).
    int remainingAsciiCodewords() const {
        int n = 0;
        for (size_t i = position; i < end(); ++i)
            n += uint8_t(text[i]) >= 128 ? 2 : 1;
        return n;
    }
    void request(DataMatrixEncodation m) { requested = int(m); }

    // The capacity of the held symbol after making sure it holds n codewords; 0 with failed set when no
    // symbol does.
    int updateSymbolSize(int n) {
        if (symbolSize == nullptr || symbolSize->dataCapacity < n)
            symbolSize = findDataMatrixSymbolSize(n, shape, limits);
        if (symbolSize == nullptr) {
            failed = true;
            return 0;
        }
        return symbolSize->dataCapacity;
    }

    // Writes each full triplet as two codewords and leaves the zero to two values over in the
    // vector. Values are at most 39, so the sum is at most 64000 and fits 16 bits. For example 14,
    // 15, 16 give 22400 + 600 + 16 + 1 = 23017, written as 89 and 233.
    void packTriplets(std::vector<int>& values) {
        size_t i = 0;
        for (; i + 3 <= values.size(); i += 3) {
            const int v = 1600 * values[i] + 40 * values[i + 1] + values[i + 2] + 1;
            write(v / 256);
            write(v % 256);
        }
        values.erase(values.begin(), values.begin() + long(i));
    }

    void asciiStep() {
        // A digit pair takes one codeword and is tried before the lookahead, so it never causes a
        // latch. "42" becomes 130 + 42 = 172.
        if (position + 1 < end() && isDigit(current()) && isDigit(uint8_t(text[position + 1]))) {
            write(130 + 10 * (current() - '0') + (text[position + 1] - '0'));
            position += 2;
            return;
        }
        const DataMatrixEncodation next = chooseDataMatrixEncodation(text, position, DataMatrixEncodation::ascii);
        if (next != DataMatrixEncodation::ascii) {
            // No byte is consumed by a latch; the new mode starts at the same position.
            write(kLatchCodewords[index(next)]);
            request(next);
            return;
        }
        const uint8_t c = current();
        // ASCII codewords are the byte plus one, so an upper byte is shifted down by 128 and then
        // raised by one: 233 becomes 235, 106.
        if (c >= 128) {
            write(kUpperShift);
            write(c - 127);
        } else {
            write(c + 1);
        }
        ++position;
    }

    // Collects the values of the whole run before writing any of them, because the end of the text
    // may require some to be taken back. Both C40 and Text use it and differ only in valuesOf,
    // which appends a byte's values and returns their number.
    void c40OrTextRun(int (*valuesOf)(uint8_t, std::vector<int>&)) {
        std::vector<int> values;
        while (moreCharacters()) {
            const uint8_t c = current();
            ++position;
            int lastSize = valuesOf(c, values);
            // Codewords that the full triplets will take once packed; they are not in count() yet,
            // so they are added to it wherever the symbol size is asked for.
            const int unwritten = int(values.size() / 3) * 2;
            const int available = updateSymbolSize(count() + unwritten) - (count() + unwritten);
            if (failed)
                return;
            if (!moreCharacters()) {
                // Give the last bytes back to ASCII where their values would not fill the last codewords.
                const auto backtrack = [&] {
                    values.resize(values.size() - std::min(values.size(), size_t(lastSize)));
                    --position;
                    std::vector<int> scratch;
                    lastSize = valuesOf(current(), scratch);
                    // Fewer codewords may now be needed, so the held symbol is released and a
                    // smaller one can be chosen.
                    symbolSize = nullptr;
                };
                // Two values over are kept only when exactly two codewords are free: a filler then
                // completes the triplet and the symbol ends with it, needing no unlatch.
                if (values.size() % 3 == 2 && available != 2)
                    backtrack();
                // One value over is acceptable only when one codeword is free, which the byte can
                // then take in ASCII.
                while (values.size() % 3 == 1 && (lastSize > 3 || available != 1))
                    backtrack();
                break;
            }
            // A mode change is considered only on a triplet boundary, where no value would be left
            // over.
            if (values.size() % 3 == 0 && chooseDataMatrixEncodation(text, position, mode) != mode) {
                request(DataMatrixEncodation::ascii);
                break;
            }
        }
        // Worked out again, since taking bytes back alters the values and releases the symbol.
        const int unwritten = int(values.size() / 3) * 2;
        const int available = updateSymbolSize(count() + unwritten) - (count() + unwritten);
        if (failed)
            return;
        switch (values.size() % 3) {
        case 2:
            // The 0 is a filler that completes the open triplet.
            values.push_back(0);
            packTriplets(values);
            if (moreCharacters())
                write(kUnlatch);
            break;
        case 1:
            if (available != 1) {
                failed = true;
                return;
            }
            packTriplets(values);
            if (moreCharacters())
                write(kUnlatch);
            // The value left over is not written. Its byte goes back to be encoded in ASCII in the
            // one free codeword.
            --position;
            break;
        default:
            packTriplets(values);
            // The unlatch is left out only when the text and the symbol end together.
            if (available > 0 || moreCharacters())
                write(kUnlatch);
        }
        request(DataMatrixEncodation::ascii);
    }

    void x12Run() {
        std::vector<int> values;
        // The body may run before the test because the main loop calls a step only while bytes
        // remain.
        do {
            const uint8_t c = current();
            ++position;
            if (c == '\r')
                values.push_back(0);
            else if (c == '*')
                values.push_back(1);
            else if (c == '>')
                values.push_back(2);
            else if (c == ' ')
                values.push_back(3);
            else if (isDigit(c))
                values.push_back(c - '0' + 4);
            else if (isUpper(c))
                values.push_back(c - 'A' + 14);
            else {
                // X12 has no shift values, so a byte outside its set cannot be written and ends
                // the encoding.
                failed = true;
                return;
            }
            if (values.size() == 3) {
                packTriplets(values);
                if (chooseDataMatrixEncodation(text, position, DataMatrixEncodation::x12) != DataMatrixEncodation::x12) {
                    request(DataMatrixEncodation::ascii);
                    break;
                }
            }
        } while (moreCharacters());
        const int available = updateSymbolSize(count()) - count();
        if (failed)
            return;
        // Each X12 byte yields one value, so the number of values left unpacked is also the number
        // of bytes to hand back.
        position -= values.size();
        // Without the unlatch the rest must fill the symbol exactly in ASCII, or a reader stays in X12.
        const int left = remainingAsciiCodewords();
        // Two cases go without the unlatch: nothing left and no codeword free, or one ASCII
        // codeword left and one free. One left with three free needs it.
        if (!(left <= 1 && available <= 1 && left == available))
            write(kUnlatch);
        if (requested < 0)
            request(DataMatrixEncodation::ascii);
    }

    void edifactRun() {
        std::vector<int> values;
        do {
            const uint8_t c = current();
            // Values have six bits: 32 to 63 stay as they are and 64 to 94 become 0 to 30, which
            // keeps 31 free for the unlatch.
            if (c >= 32 && c <= 63)
                values.push_back(c);
            else if (c >= 64 && c <= 94)
                values.push_back(c - 64);
            else {
                failed = true;
                return;
            }
            ++position;
            if (values.size() == 4) {
                appendAll(packEdifactGroup(values));
                values.clear();
                if (chooseDataMatrixEncodation(text, position, DataMatrixEncodation::edifact) !=
                    DataMatrixEncodation::edifact) {
                    request(DataMatrixEncodation::ascii);
                    break;
                }
            }
        } while (moreCharacters());

        values.push_back(kEdifactUnlatch);
        // Only the unlatch is pending, so the run ended on a group boundary.
        if (values.size() == 1) {
            const int available = updateSymbolSize(count()) - count();
            if (failed)
                return;
            // A reader returns to ASCII by itself only when at most two codewords remain, so the rest must
            // fit them: a byte above 127 takes two.
            if (available <= 2 && remainingAsciiCodewords() <= available)
                return;
        }
        const std::vector<uint8_t> encoded = packEdifactGroup(values);
        // Data values in the open group, without the unlatch. It is above 0 only when the text has
        // ended, since a mode change happens on a group boundary.
        const int rest = int(values.size()) - 1;
        if (rest <= 2) {
            const int capacity = updateSymbolSize(count() + rest);
            if (failed)
                return;
            // With three or more codewords free a reader would stay in EDIFACT, so the unlatch
            // must be written, and the symbol may have to grow to hold the group.
            if (capacity - count() >= 3) {
                updateSymbolSize(count() + int(encoded.size()));
                if (failed)
                    return;
                appendAll(encoded);
            } else if (!moreCharacters()) {
                // At most two codewords are free and the remaining bytes fit them in ASCII, one
                // each. With 3 codewords written, 2 bytes over and a capacity of 5, both bytes go
                // back and fill the symbol.
                symbolSize = nullptr;
                position -= size_t(rest);
            } else {
                // Reached with no data value pending but more text than the last codewords can
                // hold, so the unlatch is written alone.
                appendAll(encoded);
            }
        } else {
            // Three data values and the unlatch make a complete group of three codewords.
            appendAll(encoded);
        }
        request(DataMatrixEncodation::ascii);
    }

    void base256Run() {
        // The first byte is reserved for the length, which is known only after the run.
        std::vector<uint8_t> buffer{0};
        while (moreCharacters()) {
            buffer.push_back(current());
            ++position;
            if (chooseDataMatrixEncodation(text, position, DataMatrixEncodation::base256) !=
                DataMatrixEncodation::base256) {
                request(DataMatrixEncodation::ascii);
                break;
            }
        }
        const int length = int(buffer.size()) - 1;
        const int size = count() + length + 1;
        const int capacity = updateSymbolSize(size);
        if (failed)
            return;
        // A run that fills the symbol to its end keeps the length 0, meaning "up to the end".
        if (moreCharacters() || size < capacity) {
            // Up to 249 the length takes one byte, above that two: 600 becomes 600 / 250 + 249 =
            // 251 and 600 % 250 = 100. The largest length, 1555, gives 255 and 55.
            if (length <= 249) {
                buffer[0] = uint8_t(length);
            } else if (length <= kMaxBase256Length) {
                buffer[0] = uint8_t(length / 250 + 249);
                buffer.insert(buffer.begin() + 1, uint8_t(length % 250));
            } else {
                failed = true;
                return;
            }
        }
        for (uint8_t byte : buffer) {
            // Each byte, length included, is altered by its 1-based position in the stream, so
            // nothing may later be inserted before it. A length of 3 at position 2 becomes 3 + 298
            // % 255 + 1 = 47.
            const int p = count() + 1;
            write((byte + (149 * p) % 255 + 1) % 256);
        }
    }

    void appendAll(const std::vector<uint8_t>& encoded) {
        // packEdifactGroup returns nothing for a group it cannot pack.
        if (encoded.empty())
            failed = true;
        codewords.insert(codewords.end(), encoded.begin(), encoded.end());
    }

    void step() {
        switch (mode) {
        case DataMatrixEncodation::ascii: asciiStep(); break;
        case DataMatrixEncodation::c40: c40OrTextRun(appendC40Values); break;
        case DataMatrixEncodation::text: c40OrTextRun(appendTextValues); break;
        case DataMatrixEncodation::x12: x12Run(); break;
        case DataMatrixEncodation::edifact: edifactRun(); break;
        case DataMatrixEncodation::base256: base256Run(); break;
        }
    }

    void pad() {
        const int capacity = updateSymbolSize(count());
        if (failed)
            return;
        if (count() < capacity && (mode == DataMatrixEncodation::c40 || mode == DataMatrixEncodation::text ||
                                   mode == DataMatrixEncodation::x12))
            write(kUnlatch);
        // The first pad is written plain and marks the end of the data; those after it vary with
        // their position.
        if (count() < capacity)
            write(kPad);
        while (count() < capacity) {
            // At position 3, 447 % 253 = 194; 130 + 194 exceeds 254, so 194 - 124 = 70 is written.
            // Results stay within 1 to 254.
            const int r = (149 * (count() + 1)) % 253;
            write(130 + r <= 254 ? 130 + r : r - 124);
        }
    }
};

bool isMacro(const std::wstring& text, const std::wstring& header) {
    // Header and trailer cannot overlap, because the header's last character differs from the
    // trailer's first. The body between them may be empty.
    return text.size() > header.size() && text.size() > kMacroTrailer.size() && text.starts_with(header) &&
           text.ends_with(kMacroTrailer);
}

// Appends the values of one byte and returns how many there are. A byte outside the basic set gets
// a shift value of 0, 1 or 2 and then its index in that set. An upper byte gets 1, 30 and then the
// values of the byte less 128: 233 gives 1, 30, 2, 9 in C40 but 1, 30, 22 in Text.
int appendShiftedValues(uint8_t byte, std::vector<int>& values, bool text) {
    if (byte >= 128) {
        values.push_back(1);
        values.push_back(30);
        return 2 + appendShiftedValues(uint8_t(byte - 128), values, text);
    }
    const bool nativeUpper = isUpper(byte);
    const bool nativeLower = isLower(byte);
    if (byte == ' ') {
        values.push_back(3);
    } else if (isDigit(byte)) {
        values.push_back(byte - '0' + 4);
    } else if (nativeUpper || nativeLower) {
        const bool basic = text ? nativeLower : nativeUpper;
        const int letter = nativeUpper ? byte - 'A' : byte - 'a';
        if (basic) {
            values.push_back(letter + 14);
            return 1;
        }
        values.push_back(2);
        values.push_back(letter + 1);
        return 2;
    } else if (byte <= 31) {
        // The range tests from here on rely on their order and on space, digits and letters having
        // been dealt with above.
        values.push_back(0);
        values.push_back(byte);
        return 2;
    } else if (byte <= 47) {
        values.push_back(1);
        values.push_back(byte - 33);
        return 2;
    } else if (byte <= 64) {
        values.push_back(1);
        values.push_back(byte - 43);
        return 2;
    } else if (byte <= 95) {
        values.push_back(1);
        values.push_back(byte - 69);
        return 2;
    } else if (byte == 96) {
        values.push_back(2);
        values.push_back(0);
        return 2;
    } else {
        values.push_back(2);
        values.push_back(byte - 96);
        return 2;
    }
    return 1;
}

} // namespace

int appendC40Values(uint8_t byte, std::vector<int>& values) { return appendShiftedValues(byte, values, false); }
int appendTextValues(uint8_t byte, std::vector<int>& values) { return appendShiftedValues(byte, values, true); }

// Packs one to four six-bit values, first value highest, into as many codewords, but at most
// three. Missing values count as 0. For example 1, 2, 3, 4 become 4, 32, 196, and a lone 31
// becomes 124.
std::vector<uint8_t> packEdifactGroup(const std::vector<int>& values) {
    const size_t k = values.size();
    if (k == 0 || k > 4)
        return {};
    const auto value = [&](size_t i) { return i < k ? uint32_t(values[i]) : 0u; };
    const uint32_t v = (value(0) << 18) | (value(1) << 12) | (value(2) << 6) | value(3);
    std::vector<uint8_t> packed{uint8_t((v >> 16) & 255)};
    if (k >= 2)
        packed.push_back(uint8_t((v >> 8) & 255));
    if (k >= 3)
        packed.push_back(uint8_t(v & 255));
    return packed;
}

// Adds up each mode's cost byte by byte from start and returns as soon as one is clearly ahead.
// From ASCII, "AAAA" costs ASCII 4, C40 3.67, X12 3.67 and EDIFACT 4, all 4 when rounded up, so
// the text ends without a winner and ASCII is kept by the final rule.
DataMatrixEncodation chooseDataMatrixEncodation(const std::string& text, size_t start, DataMatrixEncodation current) {
    using E = DataMatrixEncodation;
    if (start >= text.size())
        return current;
    // Starting costs are the codewords needed to enter each mode: a latch from ASCII, an unlatch
    // to ASCII, or both between two other modes. Base 256 carries a little more for its length.
    Counts counts = current == E::ascii ? Counts{0, 1, 1, 1, 1, 1.25f} : Counts{1, 2, 2, 2, 2, 2.25f};
    counts[index(current)] = 0;
    const auto at = [](const Ceilings& c, E mode) { return c[index(mode)]; };

    for (size_t processed = 1; start + processed - 1 < text.size(); ++processed) {
        addByteCosts(counts, uint8_t(text[start + processed - 1]));
        // No decision is made on fewer than four bytes unless the text ends first.
        if (processed < 4)
            continue;
        const Ceilings c = ceilings(counts);
        const Minimum min = minimumOf(c);
        const int ascii = at(c, E::ascii);
        if (ascii < at(c, E::c40) && ascii < at(c, E::text) && ascii < at(c, E::x12) && ascii < at(c, E::edifact) &&
            ascii < at(c, E::base256))
            return E::ascii;
        if (at(c, E::base256) < ascii || !(min.attains[index(E::c40)] || min.attains[index(E::text)] ||
                                           min.attains[index(E::x12)] || min.attains[index(E::edifact)]))
            return E::base256;
        if (min.count == 1) {
            // C40 is absent here because it must lead by more than one codeword, which is tested
            // next.
            for (E mode : {E::edifact, E::text, E::x12})
                if (min.attains[index(mode)])
                    return mode;
        }
        const int c40 = at(c, E::c40);
        if (c40 + 1 < ascii && c40 + 1 < at(c, E::base256) && c40 + 1 < at(c, E::edifact) && c40 + 1 < at(c, E::text)) {
            if (c40 < at(c, E::x12))
                return E::c40;
            // C40 and X12 cost the same so far, so the bytes further on decide.
            if (c40 == at(c, E::x12))
                return c40OrX12(text, start + processed + 1);
        }
    }
    const Ceilings c = ceilings(counts);
    const Minimum min = minimumOf(c);
    // At the end of the text a tie goes to ASCII, which needs no latch.
    if (min.attains[index(E::ascii)])
        return E::ascii;
    if (min.count == 1) {
        for (E mode : {E::base256, E::edifact, E::text, E::x12})
            if (min.attains[index(mode)])
                return mode;
    }
    return E::c40;
}

std::vector<uint8_t> encodeDataMatrixCodewords(const std::wstring& text, DataMatrixShape shape,
                                               const DataMatrixSizeLimits& limits) {
    Encoder encoder;
    encoder.shape = shape;
    encoder.limits = limits;
    if (!convertWideToCharset(text, kLatin1Charset, encoder.text))
        return {};
    encoder.codewords.reserve(encoder.text.size());
    if (isMacro(text, kMacro05Header) || isMacro(text, kMacro06Header)) {
        encoder.write(isMacro(text, kMacro05Header) ? kMacro05 : kMacro06);
        encoder.skipAtEnd = kMacroTrailer.size();
        // Both headers have the same length, so one size serves for either. Header and trailer are
        // replaced by the single macro codeword.
        encoder.position = kMacro05Header.size();
    }
    while (encoder.moreCharacters()) {
        encoder.step();
        if (encoder.failed)
            return {};
        // Applied only after the step has returned, so a step runs in one mode throughout.
        if (encoder.requested >= 0) {
            encoder.mode = DataMatrixEncodation(encoder.requested);
            encoder.requested = -1;
        }
    }
    encoder.pad();
    if (encoder.failed)
        return {};
    return encoder.codewords;
}

std::vector<uint8_t> encodeDataMatrixCodewords(const std::wstring& text) {
    return encodeDataMatrixCodewords(text, DataMatrixShape::any, {});
}

} // namespace zxing::datamatrix
