/*
 * Holds the table of the four Micro QR versions and answers lookups by number, block layout by
 * level, and the map of modules that carry no codewords. The table is built once during static
 * initialisation, and lookups return pointers into it.
 */
#include "readers/twod/qrcode/MicroQrVersion.h"

namespace zxing::qrcode {

namespace {

int totalCodewordsOf(const ECBlocks& blocks) {
    const ECB& group = blocks.getECBlocks()[0];
    // M2 gives 1 * (5 + 5) = 10 at its first level and 1 * (4 + 6) = 10 at its second, so the
    // first level is enough for the version's total.
    return group.getCount() * (group.getDataCodewords() + blocks.getECCodewordsPerBlock());
}

// The data counts of M1 and M3 include their final 4-bit codeword.
const std::vector<MicroQrVersion>& versions() {
    // Allocated and never freed, so pointers into the table stay valid during shutdown.
    static const std::vector<MicroQrVersion>& table = *new std::vector<MicroQrVersion>([] {
        std::vector<MicroQrVersion> v;
        v.reserve(4);
        v.emplace_back(1, std::vector<ECBlocks>{ECBlocks(2, ECB(1, 3))});
        v.emplace_back(2, std::vector<ECBlocks>{ECBlocks(5, ECB(1, 5)), ECBlocks(6, ECB(1, 4))});
        v.emplace_back(3, std::vector<ECBlocks>{ECBlocks(6, ECB(1, 11)), ECBlocks(8, ECB(1, 9))});
        v.emplace_back(4, std::vector<ECBlocks>{ECBlocks(8, ECB(1, 16)), ECBlocks(10, ECB(1, 14)),
                                                ECBlocks(14, ECB(1, 10))});
        return v;
    }());
    return table;
}

[[maybe_unused]] const bool kVersionsBuilt = !versions().empty();

} // namespace

MicroQrVersion::MicroQrVersion(int versionNumber, std::vector<ECBlocks> ecBlocks)
    : versionNumber_(versionNumber), totalCodewords_(totalCodewordsOf(ecBlocks.front())),
      ecBlocks_(std::move(ecBlocks)) {}

const ECBlocks& MicroQrVersion::getECBlocksForLevel(const ErrorCorrectionLevel& level) const {
    // A level the version lacks makes at() throw.
    return ecBlocks_.at(static_cast<size_t>(level.ordinal()));
}

Ref<BitMatrix> MicroQrVersion::buildFunctionPattern() const {
    const int d = getDimensionForVersion();
    Ref<BitMatrix> matrix(new BitMatrix(d, d));
    matrix->setRegion(0, 0, 9, 9);
    // Starts at 9 and ends at the edge: M2 covers 9 to 12 of its 13 modules.
    matrix->setRegion(9, 0, 2 * versionNumber_, 1);
    matrix->setRegion(0, 9, 1, 2 * versionNumber_);
    return matrix;
}

const MicroQrVersion* MicroQrVersion::getVersionForNumber(int versionNumber) {
    if (versionNumber < 1 || versionNumber > 4)
        return nullptr;
    return &versions()[static_cast<size_t>(versionNumber - 1)];
}

} // namespace zxing::qrcode
