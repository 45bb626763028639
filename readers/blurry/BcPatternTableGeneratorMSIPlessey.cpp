/*
 * Builds the reference rows for MSI Plessey by drawing each window as an ideal waveform and
 * passing it to blurCropNormalize(), which gets the table row to fill. Windows overlap by one
 * digit: a row's second value is the first value of the row that follows it in a code, and -1
 * stands for the start or stop pattern.
 */
#include "readers/blurry/BcPatternTableGeneratorMSIPlessey.h"

#include "readers/blurry/BcPatternTable.h"
#include "symbologies/encoders/BcSymbologyEncoderMSIPlessey.h"

namespace {
constexpr int16_t digits = 10;
}

// Both trims read symbology_, which is declared before them in the class and so is already
// constructed here.
BcPatternTableGeneratorMSIPlessey::BcPatternTableGeneratorMSIPlessey(const KbVector<int>* kernel)
    : BcPatternTableGenerator(kernel),
      innerTrim_(trimPixels(5, symbology_.samplesPerModule())),
      outerTrim_(trimPixels(9, symbology_.samplesPerModule())) {}

void BcPatternTableGeneratorMSIPlessey::generate(BcPatternTable& table) const {
    const auto w = static_cast<uint64_t>(symbology_.samplesPerModule());

    const size_t startRows = table.addSymbol(digits);
    for (int16_t d = 0; d < digits; ++d) {
        Waveform<unsigned char> waveform;
        appendQuietZone(w, waveform);
        BcSymbologyEncoderMSIPlessey::appendStartPattern(w, waveform);
        BcSymbologyEncoderMSIPlessey::appendDigit(d, w, waveform);
        appendFiller(w, waveform);
        // The quiet zone side takes the outer trim and the filler side the inner one; the stop
        // rows swap the two.
        blurCropNormalize(waveform, outerTrim_, innerTrim_, {-1, d}, table, startRows + d);
    }

    const size_t stopRows = table.addSymbol(digits);
    for (int16_t d = 0; d < digits; ++d) {
        Waveform<unsigned char> waveform;
        appendFiller(w, waveform);
        BcSymbologyEncoderMSIPlessey::appendDigit(d, w, waveform);
        BcSymbologyEncoderMSIPlessey::appendStopPattern(w, waveform);
        appendQuietZone(w, waveform);
        blurCropNormalize(waveform, innerTrim_, outerTrim_, {d, -1}, table, stopRows + d);
    }

    const size_t pairRows = table.addSymbol(digits * digits);
    for (int16_t d = 0; d < digits; ++d) {
        Waveform<unsigned char> head;
        appendFiller(w, head);
        BcSymbologyEncoderMSIPlessey::appendDigit(d, w, head);
        for (int16_t e = 0; e < digits; ++e) {
            Waveform<unsigned char> waveform(head);
            BcSymbologyEncoderMSIPlessey::appendDigit(e, w, waveform);
            appendFiller(w, waveform);
            // Digits 4 and 7 go to pairRows + 47.
            blurCropNormalize(waveform, innerTrim_, innerTrim_, {d, e}, table, pairRows + d * digits + e);
        }
    }
}
