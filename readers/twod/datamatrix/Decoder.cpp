#include "readers/twod/datamatrix/Decoder.h"

#include "readers/twod/GaloisField.h"
#include "readers/twod/ReedSolomon.h"
#include "readers/twod/datamatrix/BitMatrixParser.h"
#include "readers/twod/datamatrix/DataBlock.h"
#include "readers/twod/datamatrix/DecodedBitStreamParser.h"

namespace zxing::datamatrix {
namespace {

// The symbol's outer border: a solid left column and bottom row, a top row and a
// right column that alternate from a dark top-left and a dark bottom-right module.
// A grid that the detector sampled from other print (bars beside an L-shaped edge)
// passes the error correction now and then by chance, but its border is about half
// wrong, where a symbol's own, even a damaged one, is rarely a quarter wrong.
bool hasSymbolBorder(const BitMatrix& bits) {
    const int w = bits.getWidth();
    const int h = bits.getHeight();
    int wrong = 0;
    for (int x = 0; x < w; ++x) {
        wrong += !bits.get(x, h - 1);
        wrong += bits.get(x, 0) != (x % 2 == 0);
    }
    for (int y = 1; y < h - 1; ++y) {
        wrong += !bits.get(0, y);
        wrong += bits.get(w - 1, y) != (y % 2 == 1);
    }
    return 4 * wrong <= 2 * (w + h) - 4;
}

} // namespace

Ref<DecoderResult> Decoder::decode(const BitMatrix& bits, bool debugControlCharacters) const {
    if (bits.getWidth() < 2 || bits.getHeight() < 2 || !hasSymbolBorder(bits))
        return {};
    BitMatrixParser parser(bits);
    const Version* version = parser.parsedVersion();
    if (!version)
        return {};
    const ArrayRef<char> codewords = parser.readCodewords();
    if (codewords.empty())
        return {};
    const std::vector<Ref<DataBlock>> blocks = DataBlock::getDataBlocks(codewords, *version);
    int totalBytes = 0;
    for (const Ref<DataBlock>& block : blocks)
        totalBytes += block->getNumDataCodewords();
    ArrayRef<char> resultBytes(totalBytes);
    const int blockCount = int(blocks.size());
    for (int j = 0; j < blockCount; ++j) {
        ArrayRef<char> blockBytes = blocks[size_t(j)]->getCodewords();
        const int numDataCodewords = blocks[size_t(j)]->getNumDataCodewords();
        if (!correctErrors(blockBytes, numDataCodewords))
            return {};
        for (int i = 0; i < numDataCodewords; ++i)
            resultBytes[i * blockCount + j] = blockBytes[i];
    }
    return DecodedBitStreamParser(debugControlCharacters).decode(resultBytes);
}

bool Decoder::correctErrors(ArrayRef<char>& codewordBytes, int numDataCodewords) {
    const int total = codewordBytes.size();
    std::vector<uint32_t> received(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i)
        received[size_t(i)] = static_cast<unsigned char>(codewordBytes[i]);
    const RsDecodeResult decoded =
        rsDecode<GaloisField256x12D, 1>(received, uint32_t(total - numDataCodewords), {});
    const RsCorrection* correction = std::get_if<RsCorrection>(&decoded);
    if (!correction)
        return false;
    for (int i = 0; i < numDataCodewords; ++i)
        codewordBytes[i] = char(correction->data[size_t(i)]);
    return true;
}

} // namespace zxing::datamatrix
