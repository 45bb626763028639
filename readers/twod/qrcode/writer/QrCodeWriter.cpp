/*
 * Turns text into QR codewords and then into a finished symbol. encodeQrCodewords settles
 * character set and mode, packs the characters into bits, picks a version and pads to its data
 * capacity; interleave then splits the bytes into blocks and adds the Reed-Solomon codewords.
 * encodeQrCode feeds that stream to buildQrMatrix once per mask and keeps the mask with the lowest
 * summed penalty. Failures come back as empty optionals, with the reason written through the error
 * pointer when there is one.
 */
#include "readers/twod/qrcode/writer/QrCodeWriter.h"

#include "readers/twod/CharacterSetECI.h"
#include "readers/twod/GaloisField.h"
#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/CharsetConversion.h"
#include "readers/twod/qrcode/Mode.h"
#include "readers/twod/qrcode/Version.h"
#include "readers/twod/qrcode/writer/QrMatrixBuilder.h"

#include <algorithm>
#include <climits>

namespace zxing::qrcode {
namespace {

using Field = GaloisField256x11D;

constexpr int kLatin1Charset = 2;
constexpr int kMaxVersion = 40;
constexpr int kMaskCount = 8;
constexpr uint8_t kPadCodewords[2] = {236, 17};
// The position sets the code, so the order must not change: space is 36 and the colon 44.
constexpr char kAlphanumericOthers[] = " $%*+-./:";

// -1 outside the alphanumeric set.
int alphanumericCode(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'Z')
        return c - L'A' + 10;
    for (int i = 0; kAlphanumericOthers[i] != 0; ++i)
        if (c == wchar_t(kAlphanumericOthers[i]))
            return 36 + i;
    return -1;
}

bool isKanjiLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEB); }

// One character outside the alphanumeric set, such as a lowercase letter, sends the whole text to
// byte mode.
const Mode& chooseMode(const std::wstring& text) {
    bool allDigits = true;
    for (wchar_t c : text) {
        if (alphanumericCode(c) < 0)
            return Mode::BYTE;
        allDigits = allDigits && c >= L'0' && c <= L'9';
    }
    return allDigits ? Mode::NUMERIC : Mode::ALPHANUMERIC;
}

// Three digits take 10 bits, a leftover pair 7 and a single digit 4, so 12345 becomes 123 and 45
// in 17 bits. The text must hold digits only, which chooseMode has established.
void appendNumeric(const std::wstring& text, BitArray& bits) {
    size_t i = 0;
    for (; i + 3 <= text.size(); i += 3)
        bits.appendBits(uint32_t((text[i] - L'0') * 100 + (text[i + 1] - L'0') * 10 + (text[i + 2] - L'0')), 10);
    if (text.size() - i == 2)
        bits.appendBits(uint32_t((text[i] - L'0') * 10 + (text[i + 1] - L'0')), 7);
    else if (text.size() - i == 1)
        bits.appendBits(uint32_t(text[i] - L'0'), 4);
}

void appendAlphanumeric(const std::wstring& text, BitArray& bits) {
    size_t i = 0;
    // A pair is a two-digit number in base 45: AC gives 45 * 10 + 12 = 462. The largest, 45 * 44 +
    // 44 = 2024, still fits 11 bits.
    for (; i + 2 <= text.size(); i += 2)
        bits.appendBits(uint32_t(45 * alphanumericCode(text[i]) + alphanumericCode(text[i + 1])), 11);
    if (i < text.size())
        bits.appendBits(uint32_t(alphanumericCode(text[i])), 6);
}

bool appendKanji(const std::string& bytes, BitArray& bits) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int code = uint8_t(bytes[i]) * 256 + uint8_t(bytes[i + 1]);
        if (code >= 0x8140 && code <= 0x9FFC)
            code -= 0x8140;
        else if (code >= 0xE040 && code <= 0xEBBF)
            code -= 0xC140;
        else
            return false;
        // Counting the high byte in steps of 0xC0 closes the gaps between rows: 0x935F becomes
        // 0x121F, then 0x12 * 0xC0 + 0x1F = 0xD9F. The top code 0xEBBF gives 0x1FFF, the largest
        // 13-bit value.
        bits.appendBits(uint32_t((code >> 8) * 0xC0 + (code & 0xFF)), 13);
    }
    return true;
}

int dataCodewords(const Version& version, const ErrorCorrectionLevel& level) {
    return version.getTotalCodewords() - version.getECBlocksForLevel(level).getTotalECCodewords();
}

std::optional<QrCodewords> refuse(std::string* error, const char* reason) {
    if (error != nullptr)
        *error = reason;
    return std::nullopt;
}

// Splits the padded data into blocks, appends each block's error codewords and interleaves both.
std::optional<BitArray> interleave(const BitArray& data, const Version& version, const ErrorCorrectionLevel& level) {
    const int total = version.getTotalCodewords();
    const int dataCount = dataCodewords(version, level);
    const int blocks = version.getECBlocksForLevel(level).getNumBlocks();
    std::vector<uint8_t> bytes(static_cast<size_t>(dataCount));
    data.toBytes(0, bytes.data(), dataCount);
    // Blocks carry equal numbers of error codewords, so the remainder of the total equals that of
    // the data and counts the blocks with one extra byte. Version 5 at level Q has 134 codewords,
    // 62 of them data, in 4 blocks: two of 15 bytes, then two of 16, each with 33 - 15 = 18 error
    // codewords.
    const int shortBlocks = blocks - total % blocks;
    const int shortData = dataCount / blocks;
    const int ecCount = total / blocks - shortData;

    std::vector<std::vector<uint8_t>> dataBlocks;
    std::vector<std::vector<uint8_t>> ecBlocks;
    size_t offset = 0;
    for (int b = 0; b < blocks; ++b) {
        const size_t size = size_t(shortData + (b < shortBlocks ? 0 : 1));
        dataBlocks.emplace_back(bytes.begin() + long(offset), bytes.begin() + long(offset + size));
        offset += size;
        const std::optional<std::vector<uint8_t>> ec =
            reedSolomonEncodeGF256({dataBlocks.back().begin(), dataBlocks.back().end()}, ecCount);
        if (!ec)
            return std::nullopt;
        ecBlocks.push_back(*ec);
    }
    BitArray result;
    // Codeword i of each block goes out before codeword i + 1 of any, data before error codewords;
    // short blocks drop out of the last data round.
    for (const auto* group : {&dataBlocks, &ecBlocks}) {
        size_t longest = 0;
        for (const auto& block : *group)
            longest = std::max(longest, block.size());
        for (size_t i = 0; i < longest; ++i)
            for (const auto& block : *group)
                if (i < block.size())
                    result.appendBits(block[i], 8);
    }
    if (result.getSize() != total * 8)
        return std::nullopt;
    return result;
}

} // namespace

const Version* smallestQrVersionForBits(int bitCount, const ErrorCorrectionLevel& ecLevel) {
    // Capacity grows with the version number, so the first fit is the smallest.
    for (int number = 1; number <= kMaxVersion; ++number) {
        const Version* version = Version::getVersionForNumber(number);
        if (bitCount <= dataCodewords(*version, ecLevel) * 8)
            return version;
    }
    return nullptr;
}

const Version* chooseQrVersion(const ErrorCorrectionLevel& ecLevel, const Mode& mode, int headerBits, int dataBits) {
    // The count field widens with the version, so the first guess uses version 1's width and the
    // second search the width of that guess. At level L, 272 bytes in byte mode need 4 + 8 + 2176
    // = 2188 bits and fit version 10's 2192, but its 16-bit field raises that to 2196 and version
    // 11 is chosen.
    const Version* provisional =
        smallestQrVersionForBits(headerBits + mode.getCharacterCountBits(1) + dataBits, ecLevel);
    if (provisional == nullptr)
        return nullptr;
    return smallestQrVersionForBits(
        headerBits + mode.getCharacterCountBits(provisional->getVersionNumber()) + dataBits, ecLevel);
}

std::optional<std::vector<uint8_t>> reedSolomonEncodeGF256(const std::vector<int>& dataCodewords, int ecCount) {
    if (ecCount <= 0 || dataCodewords.size() + size_t(ecCount) > Field::order)
        return std::nullopt;
    if (std::any_of(dataCodewords.begin(), dataCodewords.end(), [](int v) { return v < 0 || v > 255; }))
        return std::nullopt;
    // Generator coefficients, highest power first, the leading 1 included.
    std::vector<uint32_t> generator{1};
    // Multiplies the generator by (x + root) in each round. Running k downwards keeps generator[k
    // - 1] at its old value until it is used; for two error codewords the result is 1, 3, 2.
    for (int i = 0; i < ecCount; ++i) {
        const uint32_t root = Field::alphaPower(i);
        generator.push_back(0);
        for (size_t k = generator.size() - 1; k > 0; --k)
            generator[k] ^= Field::multiply(generator[k - 1], root);
    }
    std::vector<uint32_t> remainder(size_t(ecCount), 0);
    // Long division done as a shift register: the leading term cancels by construction, so
    // generator[0] is skipped, and what remains after the last value is the error codewords.
    for (int value : dataCodewords) {
        const uint32_t factor = uint32_t(value) ^ remainder.front();
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (size_t k = 0; k < remainder.size(); ++k)
            remainder[k] ^= Field::multiply(factor, generator[k + 1]);
    }
    return std::vector<uint8_t>(remainder.begin(), remainder.end());
}

std::optional<QrCodewords> encodeQrCodewords(const std::wstring& text, const ErrorCorrectionLevel& ecLevel,
                                             int charsetId, int requestedVersion, std::string* error) {
    if (text.empty())
        return refuse(error, "empty text");
    // The default is encoded as Latin-1, but charsetId keeps its value, so that an explicitly
    // requested character set gets an ECI header in byte mode and the default does not.
    const int charset = charsetId == kDefaultQrCharset ? kLatin1Charset : charsetId;

    const Mode* mode = nullptr;
    std::string bytes;
    if (charset == kShiftJisCharset) {
        if (!convertWideToCharset(text, charset, bytes))
            return refuse(error, "the text cannot be converted to Shift_JIS");
        // Kanji mode needs an even byte count and a lead byte at every even offset, so a single
        // ASCII letter turns the whole text to byte mode. Trail bytes are checked later, in
        // appendKanji.
        bool kanji = bytes.size() % 2 == 0;
        for (size_t i = 0; kanji && i < bytes.size(); i += 2)
            kanji = isKanjiLead(uint8_t(bytes[i]));
        mode = kanji ? &Mode::KANJI : &Mode::BYTE;
    } else {
        mode = &chooseMode(text);
    }

    BitArray header;
    if (charsetId != kDefaultQrCharset && mode == &Mode::BYTE) {
        const auto eci = common::CharacterSetECI::getCharacterSetECIByCharset(charset);
        if (eci.empty())
            return refuse(error, "the character set has no ECI designator");
        header.appendBits(uint32_t(Mode::ECI.getBits()), 4);
        header.appendBits(uint32_t(eci->getValue()), 8);
    }
    header.appendBits(uint32_t(mode->getBits()), 4);

    BitArray data;
    int characterCount = int(text.size());
    if (mode == &Mode::NUMERIC) {
        appendNumeric(text, data);
    } else if (mode == &Mode::ALPHANUMERIC) {
        appendAlphanumeric(text, data);
    } else if (mode == &Mode::KANJI) {
        if (!appendKanji(bytes, data))
            return refuse(error, "a character lies outside the Shift_JIS kanji ranges");
        characterCount = int(bytes.size() / 2);
    } else {
        if (bytes.empty() && !convertWideToCharset(text, charset, bytes))
            return refuse(error, "the text cannot be converted to the character set");
        for (char b : bytes)
            data.appendBits(uint8_t(b), 8);
        characterCount = int(bytes.size());
    }

    const Version* version = nullptr;
    if (requestedVersion >= 1 && requestedVersion <= kMaxVersion) {
        version = Version::getVersionForNumber(requestedVersion);
        const int bits = header.getSize() + mode->getCharacterCountBits(requestedVersion) + data.getSize();
        if ((bits + 7) / 8 > dataCodewords(*version, ecLevel))
            return refuse(error, "the data does not fit the requested version");
    } else {
        version = chooseQrVersion(ecLevel, *mode, header.getSize(), data.getSize());
        if (version == nullptr)
            return refuse(error, "the data exceeds the largest version");
    }
    const int countBits = mode->getCharacterCountBits(version->getVersionNumber());
    if (int64_t{characterCount} >= (int64_t{1} << countBits))
        return refuse(error, "the character count exceeds its field");

    BitArray bits = header;
    bits.appendBits(uint32_t(characterCount), countBits);
    bits.appendBitArray(data);
    const int capacity = dataCodewords(*version, ecLevel) * 8;
    // The terminator is up to four zero bits, cut short at capacity. A single digit at version 1,
    // level L makes 4 + 10 + 4 = 18 bits, 22 with the terminator and 24 after alignment, and 16
    // pad bytes then fill the 19 codewords.
    for (int i = 0; i < 4 && bits.getSize() < capacity; ++i)
        bits.appendBit(false);
    while (bits.getSize() % 8 != 0)
        bits.appendBit(false);
    for (int i = 0; bits.getSize() < capacity; ++i)
        bits.appendBits(kPadCodewords[i % 2], 8);

    std::optional<BitArray> interleaved = interleave(bits, *version, ecLevel);
    if (!interleaved)
        return refuse(error, "error correction failed");
    return QrCodewords{mode, version, std::move(*interleaved)};
}

std::optional<QrSymbol> encodeQrCode(const std::wstring& text, const ErrorCorrectionLevel& ecLevel, int charsetId,
                                     int requestedVersion, std::string* error) {
    const std::optional<QrCodewords> codewords = encodeQrCodewords(text, ecLevel, charsetId, requestedVersion, error);
    if (!codewords)
        return std::nullopt;
    int bestMask = -1;
    int bestPenalty = INT_MAX;
    KbBitMatrix matrix;
    // The format bits name the mask, so each candidate is built from scratch rather than remasked.
    for (int mask = 0; mask < kMaskCount; ++mask) {
        if (!buildQrMatrix(codewords->bits, ecLevel, *codewords->version, mask, matrix)) {
            if (error != nullptr)
                *error = "the symbol could not be built";
            return std::nullopt;
        }
        const int penalty = maskPenaltyRuns(matrix) + maskPenaltyBlocks(matrix) + maskPenaltyFinderLike(matrix) +
                            maskPenaltyBalance(matrix);
        if (penalty < bestPenalty) {
            bestPenalty = penalty;
            bestMask = mask;
        }
    }
    auto symbol = std::make_shared<KbBitMatrix>();
    // The working matrix now holds the last mask tried, so the winner is built again; the same
    // call succeeded in the loop.
    buildQrMatrix(codewords->bits, ecLevel, *codewords->version, bestMask, *symbol);
    // The symbol keeps a pointer to the caller's level, which must outlive it.
    return QrSymbol{&ecLevel, codewords->mode, codewords->version, bestMask, std::move(symbol)};
}

} // namespace zxing::qrcode
