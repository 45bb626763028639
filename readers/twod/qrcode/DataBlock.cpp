/*
 * Sorts the interleaved codewords of a symbol back into error-correction blocks. getDataBlocks
 * lays out empty blocks from the version's table, checks their lengths against the input and then
 * fills them column by column, while getSingleDataBlock copies one block straight through. Input
 * whose size does not suit the version gives an empty optional or a null reference.
 */
#include "readers/twod/qrcode/DataBlock.h"

#include "readers/twod/qrcode/MicroQrVersion.h"

namespace zxing::qrcode {

std::optional<std::vector<Ref<DataBlock>>> DataBlock::getDataBlocks(const ArrayRef<char>& rawCodewords,
                                                                    const Version& version,
                                                                    const ErrorCorrectionLevel& level) {
    const ECBlocks& ecBlocks = version.getECBlocksForLevel(level);
    const int ecPerBlock = ecBlocks.getECCodewordsPerBlock();

    std::vector<Ref<DataBlock>> blocks;
    for (const ECB& group : ecBlocks.getECBlocks())
        for (int i = 0; i < group.getCount(); ++i) {
            const int dataCodewords = group.getDataCodewords();
            blocks.emplace_back(new DataBlock(dataCodewords, ArrayRef<char>(dataCodewords + ecPerBlock)));
        }
    if (blocks.empty())
        return std::nullopt;

    // Blocks are all as long as the first or one codeword longer; the longer ones come last.
    const int shorterLength = blocks[0]->codewords_->size();
    int longerStart = static_cast<int>(blocks.size());
    while (longerStart > 0) {
        const int length = blocks[static_cast<size_t>(longerStart - 1)]->codewords_->size();
        if (length == shorterLength)
            break;
        if (length != shorterLength + 1)
            return std::nullopt;
        --longerStart;
    }

    int totalLength = 0;
    for (const Ref<DataBlock>& block : blocks)
        totalLength += block->codewords_->size();
    // The three copy passes below rely on this check: it keeps offset within the raw codewords.
    if (totalLength != rawCodewords->size())
        return std::nullopt;

    const int shorterData = shorterLength - ecPerBlock;
    const int blockCount = static_cast<int>(blocks.size());
    int offset = 0;
    for (int i = 0; i < shorterData; ++i)
        for (const Ref<DataBlock>& block : blocks)
            block->codewords_[i] = rawCodewords[offset++];
    for (int j = longerStart; j < blockCount; ++j)
        blocks[static_cast<size_t>(j)]->codewords_[shorterData] = rawCodewords[offset++];
    for (int i = shorterData; i < shorterLength; ++i)
        for (int j = 0; j < blockCount; ++j) {
            // Longer blocks hold one more data codeword, which moves their error correction up by
            // one. With blocks A and B of 2 and 3 data codewords, the input starts A0 B0 A1 B1 B2;
            // the next codeword then goes to index 2 of A and the one after it to index 3 of B.
            const int index = j < longerStart ? i : i + 1;
            blocks[static_cast<size_t>(j)]->codewords_[index] = rawCodewords[offset++];
        }
    return blocks;
}

Ref<DataBlock> DataBlock::getSingleDataBlock(const ArrayRef<char>& rawCodewords, const MicroQrVersion& version,
                                             const ErrorCorrectionLevel& level) {
    const ECBlocks& ecBlocks = version.getECBlocksForLevel(level);
    const int dataCodewords = ecBlocks.getECBlocks()[0].getDataCodewords();
    const int length = dataCodewords + ecBlocks.getECCodewordsPerBlock();
    // Only a shortage fails; surplus codewords at the end are ignored.
    if (rawCodewords->size() < length)
        return Ref<DataBlock>();
    ArrayRef<char> codewords(length);
    for (int i = 0; i < length; ++i)
        codewords[i] = rawCodewords[i];
    return Ref<DataBlock>(new DataBlock(dataCodewords, codewords));
}

} // namespace zxing::qrcode
