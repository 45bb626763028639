/*
 * Turns a sampled module grid into message bytes and text. The decode call checks the grid's size,
 * then runs one chain: the layers are unwound into a bit string, the bits are cut into codewords
 * and corrected in the Galois field of their width, the stuffed bits are dropped, and a state
 * machine over the text modes writes bytes and notes where the character set changes. A step that
 * fails ends the chain with a null result. Unwinding and correcting read the layer count and form
 * from the detector result that decode stores first; the message steps are static and need the
 * bits alone.
 */
#include "readers/twod/aztec/Decoder.h"

#include "readers/twod/CharacterSetECI.h"
#include "readers/twod/GaloisField.h"
#include "readers/twod/ReedSolomon.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <algorithm>
#include <array>

namespace zxing::aztec {

namespace {

using Table = std::array<std::string_view, 32>;

// The tables are indexed by the code read from the bits, five bits wide except in Digit mode. An
// entry with the control prefix switches modes: its sixth character names the mode, its seventh is
// L for a latch or S for a shift, so CTRL_ML latches Mixed.
constexpr Table upperTable = {"CTRL_PS", " ", "A", "B", "C", "D", "E", "F", "G", "H", "I",
                              "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
                              "U", "V", "W", "X", "Y", "Z", "CTRL_LL", "CTRL_ML", "CTRL_DL", "CTRL_BS"};
constexpr Table lowerTable = {"CTRL_PS", " ", "a", "b", "c", "d", "e", "f", "g", "h", "i",
                              "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
                              "u", "v", "w", "x", "y", "z", "CTRL_US", "CTRL_ML", "CTRL_DL", "CTRL_BS"};
constexpr Table mixedTable = {"CTRL_PS", " ", "\x01", "\x02", "\x03", "\x04", "\x05", "\x06", "\x07", "\x08", "\t",
                              "\n", "\x0B", "\x0C", "\r", "\x1B", "\x1C", "\x1D", "\x1E", "\x1F", "@", "\\",
                              "^", "_", "`", "|", "~", "\x7F", "CTRL_LL", "CTRL_UL", "CTRL_PL", "CTRL_BS"};
// Code 0 has no text because decodeModes takes it as FLG(n) before any lookup. Codes 2 to 5 write
// two bytes each.
constexpr Table punctTable = {"", "\r", "\r\n", ". ", ", ", ": ", "!", "\"", "#", "$", "%",
                              "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", ":",
                              ";", "<", "=", ">", "?", "[", "]", "{", "}", "CTRL_UL"};
// Four-bit codes reach these 16 entries and no further; the rest of the array stays empty.
constexpr Table digitTable = {"CTRL_PS", " ", "0", "1", "2", "3", "4", "5", "6", "7", "8",
                              "9", ",", ".", "CTRL_UL", "CTRL_US"};

constexpr std::string_view controlPrefix = "CTRL_";
// The byte a GS1 field separator (FLG(0) inside the data) stands for.
constexpr char groupSeparator = '\x1D';
// The character set of Aztec data before any ECI designator.
constexpr const char* defaultCharset = "ISO-8859-1";

// The width grows so that all codewords fit one Reed-Solomon block of the field. Eight full-range
// layers hold 1920 bits, 240 codewords of eight bits against a limit of 255; nine would need 288,
// so they move to ten bits.
int codewordSize(int layers) {
    if (layers <= 2)
        return 6;
    if (layers <= 8)
        return 8;
    return layers <= 22 ? 10 : 12;
}

template <typename Field>
std::optional<std::vector<uint32_t>> correct(const std::vector<uint32_t>& codewords, uint32_t numEc,
                                             const std::vector<uint32_t>& erasures) {
    // The 1 makes alpha^1 the first root of the check words; hasNextRoot builds its generator from
    // the same start, so the two must change together.
    RsDecodeResult result = rsDecode<Field, 1>(codewords, numEc, erasures);
    if (auto* corrected = std::get_if<RsCorrection>(&result))
        return std::move(corrected->data);
    return std::nullopt;
}

std::optional<std::vector<uint32_t>> correctInField(int width, const std::vector<uint32_t>& codewords,
                                                    uint32_t numEc, const std::vector<uint32_t>& erasures) {
    switch (width) {
    case 6:
        return correct<GaloisField64>(codewords, numEc, erasures);
    case 8:
        return correct<GaloisField256x12D>(codewords, numEc, erasures);
    case 10:
        return correct<GaloisField1024>(codewords, numEc, erasures);
    // Widths come from codewordSize, so this case stands for 12 alone.
    default:
        return correct<GaloisField4096>(codewords, numEc, erasures);
    }
}

// Whether the codeword of these data words and numEc check words (roots alpha^1 .. alpha^numEc)
// also has the root alpha^(numEc + 1): then it is as well a codeword with a data word fewer, as a
// symbol of fewer data words read with too high a count is.
template <typename Field>
bool hasNextRoot(const std::vector<uint32_t>& data, uint32_t numEc) {
    // A symbol of 17 codewords with 5 data words has the roots alpha^1 to alpha^12. Read as 6 data
    // words it passes correction just as well, with alpha^1 to alpha^11; finding alpha^12 as a
    // further root gives the wrong count away.
    GfPolynomial generator{1};
    for (uint32_t j = 1; j <= numEc; ++j)
        generator = gfPolyMultiply<Field>(generator, GfPolynomial{Field::alphaPower(j), 1});
    // Ascending powers: the first data word is the highest; the check words fill the lowest.
    GfPolynomial word(numEc, 0);
    word.insert(word.end(), data.rbegin(), data.rend());
    // Data times x^numEc less its remainder is a multiple of the generator. Subtraction is
    // addition in these fields, so the remainder goes unchanged into the empty low places as the
    // check words.
    const GfPolynomial remainder = gfPolyDivide<Field>(word, generator).remainder;
    std::copy_n(remainder.begin(), numEc, word.begin());
    return gfPolyEvaluate<Field>(word, Field::alphaPower(int64_t(numEc) + 1)) == 0;
}

bool hasNextRootInField(int width, const std::vector<uint32_t>& data, uint32_t numEc) {
    switch (width) {
    case 6:
        return hasNextRoot<GaloisField64>(data, numEc);
    case 8:
        return hasNextRoot<GaloisField256x12D>(data, numEc);
    case 10:
        return hasNextRoot<GaloisField1024>(data, numEc);
    default:
        return hasNextRoot<GaloisField4096>(data, numEc);
    }
}

}  // namespace

// Equals the sum of the 8 * rowSize bits a layer gives in extractLayerBits: two compact layers
// give 8 * 17 + 8 * 13 = 240, and so does (88 + 32) * 2. If the two disagreed, the walk would
// write past the bit vector or leave a gap in it.
int Decoder::totalLayerBits(int layers, bool compact) {
    return ((compact ? 88 : 112) + 16 * layers) * layers;
}

// The first bit read is the most significant. The range must lie within the bits, which callers
// check before they ask.
int Decoder::readBits(const Bits& bits, int start, int length) {
    int value = 0;
    for (int i = start; i < start + length; ++i)
        value = (value << 1) | (bits[size_t(i)] ? 1 : 0);
    return value;
}

// The code must be below 32, as any five bits are. Binary has no table, since its bytes are read
// directly, and gives an empty view.
std::string_view Decoder::characterFor(AztecTextMode mode, int code) {
    switch (mode) {
    case AztecTextMode::Upper:
        return upperTable[size_t(code)];
    case AztecTextMode::Lower:
        return lowerTable[size_t(code)];
    case AztecTextMode::Mixed:
        return mixedTable[size_t(code)];
    case AztecTextMode::Punct:
        return punctTable[size_t(code)];
    case AztecTextMode::Digit:
        return digitTable[size_t(code)];
    case AztecTextMode::Binary:
        break;
    }
    return {};
}

AztecTextMode Decoder::modeForLetter(char letter) {
    switch (letter) {
    case 'B':
        return AztecTextMode::Binary;
    case 'D':
        return AztecTextMode::Digit;
    case 'L':
        return AztecTextMode::Lower;
    case 'M':
        return AztecTextMode::Mixed;
    case 'P':
        return AztecTextMode::Punct;
    default:
        return AztecTextMode::Upper;
    }
}

int Decoder::dataCodewordCount(int modeMessageCount, bool compact, int codewords) {
    // A reader-initialisation symbol sets the top bit of the count, which no symbol that small
    // could otherwise hold.
    const int readerInitialisationBit = compact ? 0x20 : 0x400;
    // A one-layer compact symbol has 17 codewords, so a count of 37 cannot be meant literally and
    // stands for 37 - 32 = 5. A count of 20 is too high as well but lacks the flag; it comes back
    // unchanged and correctCodewords refuses it.
    if (modeMessageCount > codewords && modeMessageCount > readerInitialisationBit)
        return modeMessageCount - readerInitialisationBit;
    return modeMessageCount;
}

Decoder::Bits Decoder::extractLayerBits(const BitMatrix& matrix) const {
    const bool compact = ddata_->isCompact();
    const int layers = ddata_->getLayers();
    const int base = (compact ? 11 : 14) + 4 * layers;
    // Maps coordinates that count data modules alone to matrix coordinates, so the layer walk
    // below can ignore the reference lines.
    std::vector<int> map(size_t(base), 0);
    if (compact) {
        for (int i = 0; i < base; ++i)
            map[size_t(i)] = i;
    } else {
        // Skip the central reference row and column and one more line every 15 modules.
        const int matrixSize = base + 1 + 2 * ((base / 2 - 1) / 15);
        const int origCenter = base / 2;
        const int center = matrixSize / 2;
        for (int i = 0; i < origCenter; ++i) {
            const int newOffset = i + i / 15;
            map[size_t(origCenter - i - 1)] = center - newOffset - 1;
            map[size_t(origCenter + i)] = center + newOffset + 1;
        }
    }
    auto at = [&](int x, int y) { return matrix.get(map[size_t(x)], map[size_t(y)]); };
    Bits bits(size_t(totalLayerBits(layers, compact)), false);
    for (int i = 0, rowOffset = 0; i < layers; ++i) {
        // Layers run from the outermost inwards. A layer is four strips of module pairs: down the
        // left side, along the bottom to the right, up the right side and back along the top, with
        // k = 0 the outer module of a pair. A strip stops two modules short of the next corner,
        // where the next strip starts, so no module is read twice: one compact layer has side 15
        // and strips of 13.
        const int rowSize = 4 * (layers - i) + (compact ? 9 : 12);
        const int low = 2 * i;
        const int high = base - 1 - low;
        for (int j = 0; j < rowSize; ++j) {
            for (int k = 0; k < 2; ++k) {
                bits[size_t(rowOffset + 2 * j + k)] = at(low + k, low + j);
                bits[size_t(rowOffset + 2 * rowSize + 2 * j + k)] = at(low + j, high - k);
                bits[size_t(rowOffset + 4 * rowSize + 2 * j + k)] = at(high - k, high - j);
                bits[size_t(rowOffset + 6 * rowSize + 2 * j + k)] = at(high - j, low + k);
            }
        }
        rowOffset += 8 * rowSize;
    }
    return bits;
}

std::optional<Decoder::Bits> Decoder::correctCodewords(const Bits& rawBits) const {
    const int width = codewordSize(ddata_->getLayers());
    const int total = int(rawBits.size());
    const int count = total / width;
    const int dataCount = dataCodewordCount(ddata_->getDataCodewords(), ddata_->isCompact(), count);
    if (count < dataCount || dataCount < 1)
        return std::nullopt;
    const uint32_t allOnes = (1u << width) - 1;
    // Bits that fill no codeword stand at the front: 104 bits make 17 words of six bits, and the
    // first 2 are skipped.
    const int skipped = total % width;
    std::vector<uint32_t> codewords(static_cast<size_t>(count));
    std::vector<uint32_t> erasures;
    for (int i = 0; i < count; ++i) {
        codewords[size_t(i)] = uint32_t(readBits(rawBits, skipped + i * width, width));
        // Bit stuffing rules these values out of the data: mark where they are.
        if (i < dataCount && (codewords[size_t(i)] == 0 || codewords[size_t(i)] == allOnes))
            erasures.push_back(uint32_t(i));
    }
    // An erasure uses up one check word, an error in an unknown place two. With fewer than three
    // check words to spare, a single such error could leave nothing to confirm the result, so the
    // symbol is refused.
    const int spare = count - dataCount - int(erasures.size());
    if (spare < 3)
        return std::nullopt;
    const auto corrected = correctInField(width, codewords, uint32_t(count - dataCount), erasures);
    if (!corrected)
        return std::nullopt;
    // A repaired mode message may claim more data words than the symbol holds; its check words
    // then pass for data. A real symbol's codeword has the next root only by a chance of 2^-width.
    if (ddata_->isModeMessageRepaired() && hasNextRootInField(width, *corrected, uint32_t(count - dataCount)))
        return std::nullopt;
    Bits bits;
    bits.reserve(size_t(dataCount * width));
    for (int i = 0; i < dataCount; ++i) {
        const uint32_t word = (*corrected)[size_t(i)];
        // Bit stuffing cannot produce these values, so a correction that yields one has settled on
        // a wrong codeword.
        if (word == 0 || word == allOnes)
            return std::nullopt;
        // In six-bit words 000001 stands for five zeros and 111110 for five ones; keeping the
        // sixth bit would shift all codes after it.
        if (word == 1 || word == allOnes - 1) {
            // The last bit only stuffed a run of equal bits.
            bits.insert(bits.end(), size_t(width - 1), word != 1);
            continue;
        }
        for (int b = width - 1; b >= 0; --b)
            bits.push_back(((word >> b) & 1) != 0);
    }
    return bits;
}

namespace {

// Structured append opens the message with a redundant latch to Mixed and back to Upper; then
// come an optional file id between two spaces and the symbol's position and the symbol count
// as letters A to Z, which are no part of the data.
bool opensWithStructuredAppend(const Decoder::Bits& bits) {
    // Code 29 latches Mixed in the upper table and latches Upper in the mixed table.
    constexpr int mixedLatch = 29;
    constexpr int upperLatchFromMixed = 29;
    return bits.size() >= 10 && Decoder::readBits(bits, 0, 5) == mixedLatch &&
           Decoder::readBits(bits, 5, 5) == upperLatchFromMixed;
}

void removeStructuredAppendHeader(Decoder::Message& message) {
    // The bytes " 12 BDHI" lose their first six, the id with its two spaces and then B and D for
    // symbol two of four, and leave "HI". Bytes that do not fit this form, such as an id without a
    // closing space or a position letter past the count letter, stay as they are.
    const std::string& bytes = message.bytes;
    size_t position = 0;
    if (!bytes.empty() && bytes[0] == ' ') {
        const size_t idEnd = bytes.find(' ', 1);
        if (idEnd == std::string::npos)
            return;
        position = idEnd + 1;
    }
    auto isLetter = [&](size_t i) { return i < bytes.size() && bytes[i] >= 'A' && bytes[i] <= 'Z'; };
    if (!isLetter(position) || !isLetter(position + 1) || bytes[position] > bytes[position + 1])
        return;
    const size_t headerLength = position + 2;
    message.bytes.erase(0, headerLength);
    // A change that falls inside the header moves to the start of what remains, so it still
    // governs the text after it.
    for (CharsetChange& change : message.charsetStarts)
        change.start = change.start > headerLength ? change.start - headerLength : 0;
}

}  // namespace

Decoder::Message Decoder::decodeMessage(const Bits& bits) {
    Message message = decodeModes(bits);
    // The bits are tested because the two latches leave no trace in the bytes.
    if (opensWithStructuredAppend(bits))
        removeStructuredAppendHeader(message);
    return message;
}

Decoder::Message Decoder::decodeModes(const Bits& bits) {
    // The shift mode reads the next code, and the latch mode is what it falls back to after one
    // item; a latch sets both. From Upper, CTRL_PS and then code 6 write "!" and the following
    // code is read in Upper again. Data that ends within a character or a binary run ends the
    // message without an error, keeping the bytes so far, while a broken FLG marks it malformed.
    Message message;
    const int end = int(bits.size());
    int index = 0;
    AztecTextMode latchMode = AztecTextMode::Upper;
    AztecTextMode shiftMode = AztecTextMode::Upper;
    auto remaining = [&] { return end - index; };
    auto take = [&](int length) {
        const int value = readBits(bits, index, length);
        index += length;
        return value;
    };
    while (index < end) {
        if (shiftMode == AztecTextMode::Binary) {
            if (remaining() < 5)
                break;
            int length = take(5);
            // Five bits hold lengths of 1 to 31. Zero announces eleven more bits that count from
            // 31, so a 1 there means 32 bytes.
            if (length == 0) {
                if (remaining() < 11)
                    break;
                length = take(11) + 31;
            }
            for (int i = 0; i < length; ++i) {
                if (remaining() < 8)
                    return message;
                message.bytes += char(take(8));
            }
            shiftMode = latchMode;
            continue;
        }
        const int size = shiftMode == AztecTextMode::Digit ? 4 : 5;
        if (remaining() < size)
            break;
        const int code = take(size);
        if (shiftMode == AztecTextMode::Punct && code == 0) {
            // FLG(n): n = 0 is the GS1 marker (first) or field separator, 1..6 the
            // digit count of an ECI designator, 7 reserved.
            if (remaining() < 3) {
                message.malformed = true;
                break;
            }
            const int n = take(3);
            if (n == 0) {
                // The marker counts once and before any byte; a second FLG(0) is a separator even
                // if no byte has been written yet.
                if (message.bytes.empty() && !message.gs1)
                    message.gs1 = true;
                else
                    message.bytes += groupSeparator;
            } else if (n == 7 || remaining() < 4 * n) {
                message.malformed = true;
                break;
            } else {
                int eci = 0;
                for (int i = 0; i < n; ++i) {
                    // Designator digits use the codes of the digit table, where 0 has code 2: with
                    // n = 2, codes 4 and 8 give ECI 26.
                    const int digit = take(4) - 2;
                    if (digit < 0 || digit > 9) {
                        message.malformed = true;
                        return message;
                    }
                    eci = eci * 10 + digit;
                }
                const Ref<common::CharacterSetECI> charset = common::CharacterSetECI::getCharacterSetECIByValue(eci);
                if (!charset) {
                    message.malformed = true;
                    return message;
                }
                // The character set applies from the next byte written, hence the current length
                // as its start.
                message.charsetStarts.push_back({message.bytes.size(), charset->name()});
            }
            shiftMode = latchMode;
            continue;
        }
        const std::string_view entry = characterFor(shiftMode, code);
        if (entry.starts_with(controlPrefix)) {
            const AztecTextMode newMode = modeForLetter(entry[5]);
            // CTRL_PS has S here, so the mode in force is kept to return to; CTRL_LL has L and
            // replaces it.
            latchMode = entry[6] == 'L' ? newMode : shiftMode;
            shiftMode = newMode;
            continue;
        }
        message.bytes += entry;
        shiftMode = latchMode;
    }
    return message;
}


Ref<String> Decoder::decodeString(const Bits& bits) {
    const Message message = decodeMessage(bits);
    return textWithCharsetChanges(message.bytes, message.charsetStarts, defaultCharset);
}

Ref<DecoderResult> Decoder::decode(const Ref<AztecDetectorResult>& detectorResult) {
    ddata_ = detectorResult;
    if (!ddata_ || !ddata_->getBits())
        return Ref<DecoderResult>();
    const Ref<BitMatrix> matrix = ddata_->getBits();
    const int layers = ddata_->getLayers();
    const int base = (ddata_->isCompact() ? 11 : 14) + 4 * layers;
    // The size that the map in extractLayerBits reaches, by the same formula; a smaller matrix
    // would be read outside its bounds. Five full-range layers need 37 modules a side.
    const int needed = ddata_->isCompact() ? base : base + 1 + 2 * ((base / 2 - 1) / 15);
    if (layers < 1 || matrix->getWidth() < needed || matrix->getHeight() < needed)
        return Ref<DecoderResult>();
    const auto corrected = correctCodewords(extractLayerBits(*matrix));
    if (!corrected)
        return Ref<DecoderResult>();
    const Message message = decodeMessage(*corrected);
    // Corrected codewords can still spell a broken designator; the symbol is then refused whole,
    // not returned in part.
    if (message.malformed)
        return Ref<DecoderResult>();
    ArrayRef<char> raw(new Array<char>(std::vector<char>(message.bytes.begin(), message.bytes.end())));
    return Ref<DecoderResult>(
        new DecoderResult(raw, textWithCharsetChanges(message.bytes, message.charsetStarts, defaultCharset)));
}

}  // namespace zxing::aztec
