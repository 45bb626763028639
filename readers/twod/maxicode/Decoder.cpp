/*
 * Turns a sampled symbol matrix into decoded text by reading its codewords once and correcting
 * them in place. The primary message comes first, because its first codeword holds the mode that
 * sets how the secondary message splits into data and check codewords. The corrected data of both
 * is then joined and handed to the bit stream parser.
 */
#include "readers/twod/maxicode/Decoder.h"

#include "readers/twod/GaloisField.h"
#include "readers/twod/ReedSolomon.h"
#include "readers/twod/maxicode/BitMatrixParser.h"
#include "readers/twod/maxicode/DecodedBitStreamParser.h"

namespace zxing::maxicode {

namespace {

constexpr int primaryDataCount = 10;
constexpr int primaryEcCount = 10;

struct SecondaryLayout {
    int dataCount;
    int ecCount;
};

// Mode 5 trades data codewords for stronger correction.
constexpr SecondaryLayout standardLayout = {84, 40};
// Both layouts fill 124 codewords (84 + 40, 68 + 56), so the secondary message ends at codeword
// 143 in either.
constexpr SecondaryLayout enhancedLayout = {68, 56};
static_assert(enhancedLayout.ecCount / 2 / 2 == mostSecondaryErrorsPerBlock);
static_assert(standardLayout.ecCount < enhancedLayout.ecCount);

// Parity counts from the span's start, not from codeword 0: Even takes i = 0, 2, 4 and so on.
bool takes(CodewordSelection selection, int i) {
    return selection == CodewordSelection::All || int(selection) == i % 2 + 1;
}

} // namespace

bool Decoder::correctCodewords(ArrayRef<char> codewords, int start, int dataCount, int ecCount,
                               CodewordSelection selection) {
    const int total = dataCount + ecCount;
    if (start < 0 || start + total > codewords.size())
        return false;
    const int divisor = selection == CodewordSelection::All ? 1 : 2;
    std::vector<uint32_t> received(size_t(total / divisor), 0);
    // With two blocks, i = 6 and i = 7 both map to slot 3, each in its own block's pass. The mask
    // keeps values within the 64-element field.
    for (int i = 0; i < total; ++i)
        if (takes(selection, i))
            received[size_t(i / divisor)] = uint32_t(codewords[start + i] & 0x3F);
    const RsDecodeResult result = rsDecode<GaloisField64, 1>(received, uint32_t(ecCount / divisor), {});
    const auto* corrected = std::get_if<RsCorrection>(&result);
    if (!corrected)
        return false;
    // Reached only after a successful correction, so a failed block leaves the codewords
    // unchanged.
    for (int i = 0; i < dataCount; ++i)
        if (takes(selection, i))
            codewords[start + i] = char(corrected->data[size_t(i / divisor)]);
    return true;
}

bool Decoder::correctsPrimaryMessage(const Ref<BitMatrix>& bits) const {
    return !bits.empty() && correctCodewords(BitMatrixParser(bits).readCodewords(), 0, primaryDataCount,
                                             primaryEcCount, CodewordSelection::All);
}

Ref<DecoderResult> Decoder::decode(const Ref<BitMatrix>& bits) const {
    if (bits.empty())
        return {};
    const ArrayRef<char> codewords = BitMatrixParser(bits).readCodewords();
    if (!correctCodewords(codewords, 0, primaryDataCount, primaryEcCount, CodewordSelection::All))
        return {};
    // Read only after correction, since a damaged codeword 0 could name the wrong mode.
    const int mode = codewords[0] & 0x0F;
    if (mode < 2 || mode > 6)
        return {};
    const SecondaryLayout layout = mode == 5 ? enhancedLayout : standardLayout;
    const auto corrects = [&](CodewordSelection block) {
        return correctCodewords(codewords, secondaryFirstCodeword, layout.dataCount, layout.ecCount, block);
    };
    if (!corrects(CodewordSelection::Even) || !corrects(CodewordSelection::Odd))
        return {};
    const int dataLength = primaryDataCount + layout.dataCount;
    ArrayRef<char> data(dataLength);
    for (int i = 0; i < primaryDataCount; ++i)
        data[i] = codewords[i];
    // Skips the primary check codewords 10 to 19: data[10] comes from codeword 20.
    for (int i = primaryDataCount; i < dataLength; ++i)
        data[i] = codewords[secondaryFirstCodeword + i - primaryDataCount];
    return DecodedBitStreamParser::decode(data, mode);
}

} // namespace zxing::maxicode
