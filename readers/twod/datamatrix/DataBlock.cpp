/*
 * Deals the symbol's codewords out to its error-correction blocks, one to each block in turn: data
 * first, then check codewords. With two blocks, codewords 0, 1 and 2 go to block 0, block 1 and
 * block 0 again. The version's table sets the number and sizes of the blocks, and its first entry
 * must hold the longest ones.
 */
#include "readers/twod/datamatrix/DataBlock.h"

namespace zxing::datamatrix {

std::vector<Ref<DataBlock>> DataBlock::getDataBlocks(ArrayRef<char> rawCodewords, const Version& version) {
    const ECBlocks& ecBlocks = version.getECBlocks();
    std::vector<Ref<DataBlock>> blocks;
    for (const ECB& ecb : ecBlocks.ecBlocks)
        for (int i = 0; i < ecb.count; ++i)
            blocks.emplace_back(new DataBlock(ecb.dataCodewords,
                                              ArrayRef<char>(ecb.dataCodewords + ecBlocks.ecCodewords)));
    const int numBlocks = int(blocks.size());
    // The 144 x 144 symbol has two shorter blocks; their check codewords sit one
    // place earlier, and the interleaving runs on from block 8 into the check part.
    const bool specialVersion = version.getVersionNumber() == 24;
    const int longerBlocks = specialVersion ? 8 : numBlocks;
    const int longestData = blocks[0]->numDataCodewords_;
    const int blockLength = blocks[0]->codewords_.size();
    const int available = rawCodewords.size();

    int offset = 0;
    // Input that runs out early is filled up with zeros instead of being read past its end.
    auto next = [&]() { return offset < available ? rawCodewords[offset++] : char(0); };
    for (int i = 0; i < longestData - 1; ++i)
        for (int j = 0; j < numBlocks; ++j)
            blocks[size_t(j)]->codewords_[i] = next();
    for (int j = 0; j < longerBlocks; ++j)
        blocks[size_t(j)]->codewords_[longestData - 1] = next();
    for (int i = longestData; i < blockLength; ++i)
        for (int j = 0; j < numBlocks; ++j) {
            // With ten blocks the check part is dealt to blocks 8, 9, 0 and so on up to 7.
            const int index = specialVersion ? (j + 8) % numBlocks : j;
            const int position = specialVersion && index > 7 ? i - 1 : i;
            blocks[size_t(index)]->codewords_[position] = next();
        }
    return blocks;
}

} // namespace zxing::datamatrix
