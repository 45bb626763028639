/*
 * Keeps a decoded code's bytes and their encoding ranges in step: construction and setData lay one
 * range over all the data, and encodingsCoverData checks whatever ranges are held now.
 */
#include "engine/BcIBarcode.h"

#include "engine/BcChecksumNone.h"

#include <utility>

namespace {

std::vector<BcEncodingRange> asciiOver(const std::string& data) { return {{"ASCII", 0, data.size()}}; }

} // namespace

// asciiOver reads the member, not the moved-from parameter; this relies on data_ being declared
// before dataEncodings_.
BcIBarcode::BcIBarcode(BcSymbology symbology, std::string data, std::vector<int32_t> symbolValues)
    : symbology_(symbology), checksum_(std::make_shared<BcChecksumNone>()), data_(std::move(data)),
      symbolValues_(std::move(symbolValues)), dataEncodings_(asciiOver(data_)) {}

bool BcIBarcode::isChecksumValid() const { return checksum_ && checksum_->verify(symbolValues_); }

void BcIBarcode::setData(std::string data) {
    data_ = std::move(data);
    dataEncodings_ = asciiOver(data_);
}

bool BcIBarcode::encodingsCoverData() const {
    uint64_t covered = 0;
    for (const BcEncodingRange& range : dataEncodings_) {
        // For five bytes, 0-3 then 3-5 passes; 0-3 then 4-5 fails, since 4 != 3.
        if (range.start != covered || range.end < range.start)
            return false;
        covered = range.end;
    }
    return covered == data_.size();
}

bool operator==(const BcIBarcode& a, const BcIBarcode& b) {
    return a.symbology_ == b.symbology_ && a.data_ == b.data_ && a.symbolValues_ == b.symbolValues_;
}
