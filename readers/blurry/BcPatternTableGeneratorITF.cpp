/*
 * Draws three table entries in a fixed order: start with pair, pair with stop, and two
 * neighbouring pairs. The unit is a pair of digits because the symbology interleaves them, so
 * appendPair does the drawing for all three. blurCropNormalize then blurs, crops and stores each
 * padded waveform.
 */
#include "readers/blurry/BcPatternTableGeneratorITF.h"

#include "readers/blurry/BcPatternTable.h"
#include "symbologies/encoders/BcSymbologyEncoderITF.h"

namespace {
constexpr int16_t pairs = 100;
}

// Both trims read symbology_, which must stay declared before them. The inner trim takes the four
// filler modules and one module of the pair.
BcPatternTableGeneratorITF::BcPatternTableGeneratorITF(const KbVector<int>* kernel)
    : BcPatternTableGenerator(kernel),
      innerTrim_(trimPixels(5, symbology_.samplesPerModule())),
      outerTrim_(trimPixels(9, symbology_.samplesPerModule())) {}

void BcPatternTableGeneratorITF::appendPair(int16_t pair, Waveform<unsigned char>& waveform) const {
    // A pair below 10 keeps its leading zero: 7 is drawn as 0 and 7.
    BcSymbologyEncoderITF::appendDigitPair(pair / 10, pair % 10, static_cast<uint64_t>(symbology_.samplesPerModule()),
                                           waveform, wideRatio);
}

void BcPatternTableGeneratorITF::generate(BcPatternTable& table) const {
    const auto w = static_cast<uint64_t>(symbology_.samplesPerModule());

    const size_t startRows = table.addSymbol(pairs);
    for (int16_t v = 0; v < pairs; ++v) {
        Waveform<unsigned char> waveform;
        appendQuietZone(w, waveform);
        BcSymbologyEncoderITF::appendStartPattern(w, waveform, wideRatio);
        appendPair(v, waveform);
        appendFiller(w, waveform);
        // The start has no value, so -1 holds its place; stop rows have the -1 second.
        blurCropNormalize(waveform, outerTrim_, innerTrim_, {-1, v}, table, startRows + v);
    }

    const size_t stopRows = table.addSymbol(pairs);
    for (int16_t v = 0; v < pairs; ++v) {
        Waveform<unsigned char> waveform;
        appendFiller(w, waveform);
        appendPair(v, waveform);
        BcSymbologyEncoderITF::appendStopPattern(w, waveform, wideRatio);
        appendQuietZone(w, waveform);
        blurCropNormalize(waveform, innerTrim_, outerTrim_, {v, -1}, table, stopRows + v);
    }

    const size_t pairRows = table.addSymbol(pairs * pairs);
    for (int16_t v = 0; v < pairs; ++v) {
        Waveform<unsigned char> head;
        appendFiller(w, head);
        appendPair(v, head);
        for (int16_t u = 0; u < pairs; ++u) {
            Waveform<unsigned char> waveform(head);
            appendPair(u, waveform);
            appendFiller(w, waveform);
            // With 100 pairs the offset reads as the four digits: 12 followed by 34 is row 1234.
            blurCropNormalize(waveform, innerTrim_, innerTrim_, {v, u}, table, pairRows + v * pairs + u);
        }
    }
}
