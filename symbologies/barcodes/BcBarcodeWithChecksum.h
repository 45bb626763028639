#pragma once

#include "engine/BcChecksumNone.h"
#include "engine/BcIBarcode.h"
#include "symbologies/checksums/BcChecksumMod10.h"
#include "symbologies/checksums/BcChecksumMod103.h"
#include "symbologies/checksums/BcChecksumMod10WithImplicitEAN13Digit.h"
#include "symbologies/checksums/BcChecksumMod10WithImplicitUPCEDigit.h"
#include "symbologies/checksums/BcChecksumMod47.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A barcode of one symbology whose symbol values are always verified by one checksum.
template <BcSymbology Symbology, typename Checksum>
class BcBarcodeWithChecksum : public BcIBarcode {
public:
    BcBarcodeWithChecksum(std::string data, std::vector<int32_t> symbolValues)
        : BcIBarcode(Symbology, std::move(data), std::move(symbolValues)) {
        setChecksum(std::make_shared<Checksum>());
    }
};

// EAN-13's leading digit is implied by the parity of its left half; UPC-A is checked as
// the EAN-13 code with leading digit 0 that it is.
using BcBarcodeEAN13 = BcBarcodeWithChecksum<BcSymbology::ean13, BcChecksumMod10WithImplicitEAN13Digit>;
using BcBarcodeUPCA = BcBarcodeWithChecksum<BcSymbology::upca, BcChecksumMod10WithImplicitEAN13Digit>;
using BcBarcodeEAN8 = BcBarcodeWithChecksum<BcSymbology::ean8, BcChecksumMod10>;
// UPC-E carries its check digit in the parity of its six digits.
using BcBarcodeUPCE = BcBarcodeWithChecksum<BcSymbology::upce, BcChecksumMod10WithImplicitUPCEDigit>;
using BcBarcodeCode128 = BcBarcodeWithChecksum<BcSymbology::code128, BcChecksumMod103>;
using BcBarcodeCode93 = BcBarcodeWithChecksum<BcSymbology::code93, BcChecksumMod47>;
// DotCode's own error correction has already checked the data.
using BcBarcodeDotCode = BcBarcodeWithChecksum<BcSymbology::dotCode, BcChecksumNone>;
