/*
 * Converts wide text into single-byte character sets or UTF-8, and UTF-16 or UTF-8 input into wide
 * text. convertWideToCharset picks a route by id: a plain upper limit, a table of character runs,
 * or convertWideToUtf8. The single-byte routes write one byte per character even where the set has
 * no match, so positions are kept and the return value tells whether the text is complete. The
 * conversions to bytes clear their output first, whereas the two functions that build wide text
 * append to what the caller already has.
 */
#include "readers/twod/qrcode/CharsetConversion.h"

#include "readers/twod/qrcode/CodePageTables.h"

#include <algorithm>
#include <span>

namespace zxing {

namespace {

using codepage::Run;

// Table-driven sets by character-set id, starting at id 3.
constexpr int kFirstTableId = 3;
// The position is the id minus kFirstTableId, so the order matters: id 3 picks the first entry and
// id 21 the nineteenth. Inserting an entry shifts the ids of those behind it.
constexpr std::span<const Run> kTablesById[] = {
    codepage::kIso8859_2,  codepage::kIso8859_3,  codepage::kIso8859_4,  codepage::kIso8859_5,
    codepage::kIso8859_6,  codepage::kIso8859_7,  codepage::kIso8859_8,  codepage::kIso8859_9,
    codepage::kIso8859_10, codepage::kIso8859_11, codepage::kIso8859_13, codepage::kIso8859_14,
    codepage::kIso8859_15, codepage::kIso8859_16, codepage::kCp437,      codepage::kCp1250,
    codepage::kCp1251,     codepage::kCp1252,     codepage::kCp1256,
};
constexpr int kLastTableId = kFirstTableId + static_cast<int>(std::size(kTablesById)) - 1;
constexpr int kLatin1Id0 = 0;
constexpr int kLatin1Id2 = 2;
constexpr int kAsciiId = 1;
constexpr int kUtf8Id = 29;
constexpr int kFirstUnsupportedId = 22;
constexpr int kLastUnsupportedId = 27;

// Characters below 0x80 map to themselves without a lookup. For the rest the search finds the last
// run starting at or before c, which needs the runs sorted by firstChar. On failure byte is left
// as the caller set it.
bool mapThroughTable(std::span<const Run> runs, wchar_t c, char& byte) {
    if (c < 0x80) {
        byte = static_cast<char>(c);
        return true;
    }
    const auto after = std::upper_bound(runs.begin(), runs.end(), c,
                                        [](wchar_t value, const Run& run) { return value < run.firstChar; });
    if (after == runs.begin())
        return false;
    const Run& run = *(after - 1);
    const auto offset = static_cast<unsigned long>(c) - run.firstChar;
    if (offset >= run.length)
        return false;
    // For a run that started at 0x410 with firstByteMinus128 of 0x40, the character 0x416 would
    // have offset 6 and give 0x80 + 0x40 + 6 = 0xC6.
    byte = static_cast<char>(0x80 + run.firstByteMinus128 + offset);
    return true;
}

bool convertByLimit(const std::wstring& wideText, wchar_t limit, std::string& bytes) {
    bool complete = true;
    for (const wchar_t c : wideText) {
        const bool fits = c >= 0 && c <= limit;
        bytes += fits ? static_cast<char>(c) : '\0';
        complete = complete && fits;
    }
    return complete;
}

// The lead byte takes the top bits and each following byte six more. 0x20AC takes the third
// branch: 0xE0 | 0x02, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void appendUtf8(std::string& bytes, uint32_t c) {
    if (c <= 0x7F) {
        bytes += static_cast<char>(c);
    } else if (c <= 0x7FF) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0xFFFF) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Uses the same limits as appendUtf8; if the two drift apart, the reservation in convertWideToUtf8
// no longer fits the output.
size_t utf8Length(uint32_t c) {
    return c <= 0x7F ? 1 : c <= 0x7FF ? 2 : c <= 0xFFFF ? 3 : 4;
}

} // namespace

bool convertWideToCharset(const std::wstring& wideText, int charsetId, std::string& bytes) {
    bytes.clear();
    if (charsetId == kLatin1Id0 || charsetId == kLatin1Id2)
        return convertByLimit(wideText, 254, bytes);
    if (charsetId == kAsciiId)
        return convertByLimit(wideText, 127, bytes);
    if (charsetId >= kFirstTableId && charsetId <= kLastTableId) {
        const std::span<const Run> runs = kTablesById[charsetId - kFirstTableId];
        bool complete = true;
        for (const wchar_t c : wideText) {
            char byte = 0;
            // The call stands left of && so that it still runs, and sets byte, after an earlier
            // character has failed.
            complete = mapThroughTable(runs, c, byte) && complete;
            bytes += byte;
        }
        return complete;
    }
    if (charsetId == kUtf8Id) {
        convertWideToUtf8(wideText, bytes);
        return true;
    }
    // Sets without a conversion here (Shift_JIS, Big5, GB 18030, ...) cannot be written.
    if (charsetId >= kFirstUnsupportedId && charsetId <= kLastUnsupportedId)
        return false;
    return true;
}

void convertWideToUtf8(const std::wstring& wideText, std::string& bytes) {
    size_t length = 0;
    for (const wchar_t c : wideText)
        length += utf8Length(static_cast<uint32_t>(c));
    bytes.clear();
    bytes.reserve(length);
    for (const wchar_t c : wideText)
        appendUtf8(bytes, static_cast<uint32_t>(c));
}

void appendUtf16AsWide(std::wstring& wideText, const uint16_t* codeUnits, size_t count) {
    wideText.reserve(wideText.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t unit = codeUnits[i];
        const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        if (highSurrogate && i + 1 < count && codeUnits[i + 1] >= 0xDC00 && codeUnits[i + 1] <= 0xDFFF) {
            const uint32_t low = codeUnits[++i];
            // One constant removes both surrogate bases and adds 0x10000: 0xD83D and 0xDE00 give
            // 0x360F400 + 0xDE00 - 0x35FDC00 = 0x1F600. Holding the result takes a wchar_t wider
            // than 16 bits.
            wideText += static_cast<wchar_t>((unit << 10) + low - 0x35FDC00);
        } else {
            wideText += static_cast<wchar_t>(unit);
        }
    }
}

void appendUtf8AsWide(std::wstring& wideText, const unsigned char* bytes, size_t length) {
    // Reserve by lead bytes first; the decoding below then appends without reallocating.
    size_t characters = 0;
    for (size_t i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        // Stray continuation bytes get step 0 and are skipped uncounted, while a lead byte jumps
        // over its whole sequence. At a cut-off sequence i may pass length, which just ends the
        // loop.
        const size_t step = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (step == 0) {
            while (i < length && (bytes[i] & 0xC0) == 0x80)
                ++i;
            continue;
        }
        ++characters;
        i += step;
    }
    wideText.reserve(wideText.size() + characters);

    // Byte classes and transitions of the usual DFA UTF-8 decoder: state 0 accepts, 1 rejects for good.
    static constexpr uint8_t kByteClass[256] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
        7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
        8, 8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
        10, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 11, 6, 6, 6, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    };
    // Rows are states 0..8, columns the 12 byte classes.
    static constexpr uint8_t kTransition[9][12] = {
        {0, 1, 2, 3, 5, 8, 7, 1, 1, 1, 4, 6}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1},
        {1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1},
        {1, 1, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1}, {1, 3, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1},
        {1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    uint32_t state = 0;
    uint32_t codePoint = 0;
    for (size_t i = 0; i < length && state != 1; ++i) {
        const uint32_t byte = bytes[i];
        const uint32_t type = kByteClass[byte];
        // A first byte loses its length marker through the shift by its class; later bytes add six
        // bits each. For C3 A9, class 2 leaves 0xC3 & 0x3F = 0x03 and state 2, then (0x03 << 6) |
        // 0x29 = 0xE9 returns to state 0.
        codePoint = state != 0 ? (byte & 0x3Fu) | (codePoint << 6) : (0xFFu >> type) & byte;
        state = kTransition[state][type];
        // Appending only in the accepting state means that a sequence cut off by the end of the
        // input adds nothing.
        if (state == 0)
            wideText += static_cast<wchar_t>(codePoint);
    }
}

} // namespace zxing
