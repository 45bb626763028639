#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/datamatrix/Version.h"

#include <vector>

namespace zxing::datamatrix {

// One error-correction block: its data codewords, then its check codewords.
class DataBlock : public Counted {
public:
    DataBlock(int numDataCodewords, ArrayRef<char> codewords)
        : numDataCodewords_(numDataCodewords), codewords_(std::move(codewords)) {}

    int getNumDataCodewords() const { return numDataCodewords_; }
    ArrayRef<char> getCodewords() const { return codewords_; }

    // Undoes the interleaving of the symbol's codewords into its blocks.
    static std::vector<Ref<DataBlock>> getDataBlocks(ArrayRef<char> rawCodewords, const Version& version);

private:
    int numDataCodewords_;
    ArrayRef<char> codewords_;
};

} // namespace zxing::datamatrix
