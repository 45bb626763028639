#pragma once

#include "base/KbTextEncoding.h"
#include "engine/BcSymbology.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BcIChecksum;

// A byte range of a barcode's data in one character set: {charset, start, end}, end one
// past the last byte, so that kbConvertToUtf8 reads the ranges as they are.
using BcEncodingRange = KbEncodingRange;

// What a decoder makes of one decoded code. Decoders fill it once; afterwards it is
// shared read-only by results, the session and the C interface.
class BcIBarcode {
public:
    // GS1 composite state of the code.
    static constexpr int32_t kCompositeNone = 0;
    static constexpr int32_t kCompositeUndetermined = 1;
    static constexpr int32_t kCompositeLinked = 2;
    static constexpr int32_t kCompositeMicroPdf417Component = 3;
    static constexpr int32_t kCompositeMicroPdf417Gs1 = 4;
    static constexpr int32_t kCompositePdf417Gs1 = 5;

    // Verifies nothing (BcChecksumNone); the data is one "ASCII" range over all of it.
    BcIBarcode(BcSymbology symbology, std::string data, std::vector<int32_t> symbolValues = {});
    BcIBarcode(const BcIBarcode&) = default;
    BcIBarcode& operator=(const BcIBarcode&) = default;
    virtual ~BcIBarcode() = default;

    // False when no checksum object is installed, else its verdict on the symbol values.
    virtual bool isChecksumValid() const;

    BcSymbology symbology() const { return symbology_; }
    const std::string& data() const { return data_; }
    // Replaces the data; its encoding becomes one "ASCII" range over the new data, so
    // ranges never describe bytes that are gone.
    void setData(std::string data);
    // Codeword values in reading order, with start, stop and check values where the
    // symbology has them.
    const std::vector<int32_t>& symbolValues() const { return symbolValues_; }
    const std::shared_ptr<const BcIChecksum>& checksum() const { return checksum_; }

    bool isGs1DataCarrier() const { return isGs1DataCarrier_; }
    void setGs1DataCarrier(bool carrier) { isGs1DataCarrier_ = carrier; }
    bool isColorInverted() const { return isColorInverted_; }
    void setColorInverted(bool inverted) { isColorInverted_ = inverted; }
    int32_t compositeFlag() const { return compositeFlag_; }
    void setCompositeFlag(int32_t flag) { compositeFlag_ = flag; }

    const std::vector<BcEncodingRange>& dataEncodings() const { return dataEncodings_; }
    void setDataEncodings(std::vector<BcEncodingRange> encodings) { dataEncodings_ = std::move(encodings); }
    // True when the ranges, in order, tile the data from 0 to its length without gap or
    // overlap; no ranges only cover empty data.
    bool encodingsCoverData() const;

    // Same symbology, data and symbol values; checksum, flags and encodings take no part.
    friend bool operator==(const BcIBarcode& a, const BcIBarcode& b);

protected:
    void setChecksum(std::shared_ptr<const BcIChecksum> checksum) { checksum_ = std::move(checksum); }

private:
    BcSymbology symbology_;
    std::shared_ptr<const BcIChecksum> checksum_;
    std::string data_;
    std::vector<int32_t> symbolValues_;
    bool isGs1DataCarrier_ = false;
    bool isColorInverted_ = false;
    int32_t compositeFlag_ = kCompositeUndetermined;
    std::vector<BcEncodingRange> dataEncodings_;
};
