/*
 * Makes the encoder for a symbology and gives it the standard quiet zones.
 * createSymbologyEncoder() leaves the choice of class to makeEncoder(), which hands Code 128 on to
 * makeCode128() because that case alone uses the option. The caller owns the result and must check
 * it for null.
 */
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"

#include "symbologies/encoders/BcSymbologyEncoderCode128.h"
#include "symbologies/encoders/BcSymbologyEncoderCode39.h"
#include "symbologies/encoders/BcSymbologyEncoderCode93.h"
#include "symbologies/encoders/BcSymbologyEncoderEAN13UPCA.h"
#include "symbologies/encoders/BcSymbologyEncoderEAN8.h"
#include "symbologies/encoders/BcSymbologyEncoderITF.h"
#include "symbologies/encoders/BcSymbologyEncoderUPCE.h"

namespace {

std::unique_ptr<BcISymbologyEncoder> makeCode128(int32_t option) {
    auto encoder = std::make_unique<BcSymbologyEncoderCode128>();
    // The range test relies on the code set constants being consecutive. An option outside it,
    // such as -1, leaves the encoder's own default in place.
    if (option >= BcSymbologyEncoderCode128::kCodeSetA && option <= BcSymbologyEncoderCode128::kCodeSetC)
        encoder->setCodeSet(option);
    return encoder;
}

std::unique_ptr<BcISymbologyEncoder> makeEncoder(BcSymbology symbology, int32_t option) {
    switch (symbology) {
    case BcSymbology::ean13:
    // UPC-A shares the EAN-13 encoder, and nothing here adds the leading zero, so the text must
    // already have it.
    case BcSymbology::upca:
        return std::make_unique<BcSymbologyEncoderEAN13UPCA>();
    case BcSymbology::ean8:
        return std::make_unique<BcSymbologyEncoderEAN8>();
    case BcSymbology::upce:
        return std::make_unique<BcSymbologyEncoderUPCE>();
    case BcSymbology::code128:
        return makeCode128(option);
    case BcSymbology::code39:
        return std::make_unique<BcSymbologyEncoderCode39>();
    case BcSymbology::code93:
        return std::make_unique<BcSymbologyEncoderCode93>();
    case BcSymbology::itf:
        return std::make_unique<BcSymbologyEncoderITF>();
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<BcISymbologyEncoder> createSymbologyEncoder(BcSymbology symbology, int32_t option) {
    std::unique_ptr<BcISymbologyEncoder> encoder = makeEncoder(symbology, option);
    // An unsupported symbology gives null, which has no quiet zones to set.
    if (encoder) {
        encoder->setLeftQuietZone(kEncoderQuietZone);
        encoder->setRightQuietZone(kEncoderQuietZone);
    }
    return encoder;
}
