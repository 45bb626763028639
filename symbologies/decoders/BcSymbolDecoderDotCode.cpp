#include "symbologies/decoders/BcSymbolDecoderDotCode.h"

#include "symbologies/barcodes/BcBarcodeWithChecksum.h"
#include "symbologies/decoders/BcDecoderStateDone.h"
#include "symbologies/decoders/BcDecoderStateDotCodeC.h"
#include "symbologies/decoders/BcDotCodeControlSymbols.h"

#include <memory>

namespace {

// A symbol of a structured-append sequence ends with its position and the symbol count, each one
// character 0 to 9 or A to Z of code set A or B, then FNC2: none of it is data.
bool endsWithSequenceHeader(const std::vector<int32_t>& codewords) {
    const auto isDigitOrLetter = [](int32_t value) {
        return (value >= 16 && value <= 25) || (value >= 33 && value <= 58);
    };
    const size_t n = codewords.size();
    return n >= 3 && codewords[n - 1] == BcDotCodeControlSymbols::kFnc2 && isDigitOrLetter(codewords[n - 2]) &&
           isDigitOrLetter(codewords[n - 3]);
}

} // namespace

bool BcSymbolDecoderDotCode::decode() {
    const std::vector<int32_t>& symbols = symbolValues();
    eciChanges_.clear();
    const std::vector<int32_t> codewords(symbols.begin(),
                                         symbols.end() - (endsWithSequenceHeader(symbols) ? 3 : 0));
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

    eciChanges_ = std::move(context.eciChanges);
    auto barcode = std::make_shared<BcBarcodeDotCode>(std::move(context.text), symbols);
    barcode->setGs1DataCarrier(context.gs1);
    setBarcode(std::move(barcode));
    return true;
}
