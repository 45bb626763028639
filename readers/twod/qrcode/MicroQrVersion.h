#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/Counted.h"
#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/Version.h"

#include <vector>

namespace zxing::qrcode {

// One of the Micro QR versions M1 to M4, each a single block per level it offers.
class MicroQrVersion : public Counted {
public:
    MicroQrVersion(int versionNumber, std::vector<ECBlocks> ecBlocks);

    int getVersionNumber() const { return versionNumber_; }
    int getTotalCodewords() const { return totalCodewords_; }
    int getDimensionForVersion() const { return 2 * versionNumber_ + 9; }
    // The level must be one the version offers (see MicroQrFormat, which only yields those).
    const ECBlocks& getECBlocksForLevel(const ErrorCorrectionLevel& level) const;
    // Finder, separator, format area and the two timing lines.
    Ref<BitMatrix> buildFunctionPattern() const;

    // Null outside 1..4.
    static const MicroQrVersion* getVersionForNumber(int versionNumber);

private:
    int versionNumber_;
    int totalCodewords_;
    std::vector<ECBlocks> ecBlocks_;
};

} // namespace zxing::qrcode
