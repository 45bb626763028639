#include "symbologies/decoders/BcSymbolDecoderDotCode.h"

#include "symbologies/barcodes/BcBarcodeWithChecksum.h"
#include "symbologies/decoders/BcDecoderStateDone.h"
#include "symbologies/decoders/BcDecoderStateDotCodeC.h"

#include <memory>

bool BcSymbolDecoderDotCode::decode() {
    const std::vector<int32_t>& codewords = symbolValues();
    if (codewords.empty())
        return true;

    const BcDecoderSettingsCode128 settings{stripLeadingFnc1_, debugControlCharacters_};
    BcDecoderContextCode128 context;
    context.gs1 = true;
    const auto* const done = &BcDecoderStateDone<BcDecoderSettingsCode128>::instance();
    const BcIDecoderState<BcDecoderSettingsCode128>* state = &BcDecoderStateDotCodeC::instance();
    while (state != done)
        state = state->step(codewords, settings, context);
    if (!context.errorMessage.empty())
        return true;

    auto barcode = std::make_shared<BcBarcodeDotCode>(std::move(context.text), codewords);
    barcode->setGs1DataCarrier(context.gs1);
    setBarcode(std::move(barcode));
    return true;
}
