#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/Counted.h"
#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/Version.h"

#include <optional>
#include <vector>

namespace zxing::qrcode {

class MicroQrVersion;

// One error-correction block: its data codewords followed by its error-correction codewords.
class DataBlock : public Counted {
public:
    DataBlock(int numDataCodewords, ArrayRef<char> codewords)
        : numDataCodewords_(numDataCodewords), codewords_(std::move(codewords)) {}

    int getNumDataCodewords() const { return numDataCodewords_; }
    ArrayRef<char>& getCodewords() { return codewords_; }

    // De-interleaves a QR symbol's codewords into its blocks.
    static std::optional<std::vector<Ref<DataBlock>>> getDataBlocks(const ArrayRef<char>& rawCodewords,
                                                                    const Version& version,
                                                                    const ErrorCorrectionLevel& level);
    // Micro QR symbols hold a single block.
    static Ref<DataBlock> getSingleDataBlock(const ArrayRef<char>& rawCodewords, const MicroQrVersion& version,
                                             const ErrorCorrectionLevel& level);

private:
    int numDataCodewords_;
    ArrayRef<char> codewords_;
};

} // namespace zxing::qrcode
