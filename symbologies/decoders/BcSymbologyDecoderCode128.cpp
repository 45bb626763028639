/*
 * Verifies the checksum first, then lets the code-set states work through the values, collecting
 * text, the GS1 flag and any error in one context. A barcode is built only when that context ends
 * without an error.
 */
#include "symbologies/decoders/BcSymbologyDecoderCode128.h"

#include "symbologies/barcodes/BcBarcodeWithChecksum.h"
#include "symbologies/checksums/BcChecksumMod103.h"
#include "symbologies/decoders/BcDecoderStateCode128A.h"
#include "symbologies/decoders/BcDecoderStateDone.h"

#include <memory>

namespace {

constexpr size_t kFewestValues = 3;

} // namespace

bool BcSymbologyDecoderCode128::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.size() < kFewestValues || !BcChecksumMod103().verify(values))
        return true;

    const BcDecoderSettingsCode128 settings{stripLeadingFnc1_, debugControlCharacters_};
    BcDecoderContextCode128 context;
    const BcDecoderStateCode128::State* const done = &BcDecoderStateDone<BcDecoderSettingsCode128>::instance();
    const BcDecoderStateCode128::State* state = &BcDecoderStateCode128A::instance();
    // Each step returns the state to run next. The end is recognised by address, so the done state
    // must be the one shared instance.
    while (state != done)
        state = state->step(values, settings, context);
    // Text gathered before the error is dropped with the context.
    if (!context.errorMessage.empty())
        return true;

    auto barcode = std::make_shared<BcBarcodeCode128>(std::move(context.text), values);
    barcode->setGs1DataCarrier(context.gs1);
    setBarcode(std::move(barcode));
    return true;
}
