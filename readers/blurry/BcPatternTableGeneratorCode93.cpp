/*
 * Draws three table entries in a fixed order: start with character, character with stop, and
 * character pairs. Characters are appended directly after one another, as this symbology has no
 * gaps between them. Every waveform is padded on both sides, then blurred, cropped and stored by
 * blurCropNormalize in the row computed from the entry's first index and the loop counters.
 */
#include "readers/blurry/BcPatternTableGeneratorCode93.h"

#include "readers/blurry/BcPatternTable.h"
#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/encoders/BcSymbologyEncoderCode93.h"

namespace {
constexpr int16_t characters = 47;  // values 0..46
constexpr auto startStop = static_cast<int16_t>(BcSymbologyEncoderCode93::kStartStopValue);

// A character ends in a space, so the bar appended after it gives that space a closing edge to be
// blurred with.
void appendBar(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModuleRun(1, moduleWidth, waveform, kBarPixel);
}
}  // namespace

// The inner trim covers four filler modules, the one-module bar and one module of the character;
// the outer trim leaves one quiet module. A pair of 9-module characters is drawn 4 + 1 + 18 + 1 +
// 4 = 28 wide and keeps 16.
BcPatternTableGeneratorCode93::BcPatternTableGeneratorCode93(const KbVector<int>* kernel)
    : BcPatternTableGenerator(kernel),
      innerTrim_(trimPixels(6, symbology_.samplesPerModule())),
      outerTrim_(trimPixels(9, symbology_.samplesPerModule())) {}

void BcPatternTableGeneratorCode93::generate(BcPatternTable& table) const {
    const auto w = static_cast<uint64_t>(symbology_.samplesPerModule());

    const size_t startRows = table.addSymbol(characters);
    for (int16_t i = 0; i < characters; ++i) {
        Waveform<unsigned char> waveform;
        appendQuietZone(w, waveform);
        BcSymbologyEncoderCode93::appendStartPattern(w, waveform);
        BcSymbologyEncoderCode93::appendSymbolPattern(i, w, waveform);
        appendBar(w, waveform);
        appendFiller(w, waveform);
        blurCropNormalize(waveform, outerTrim_, innerTrim_, {startStop, i}, table, startRows + i);
    }

    const size_t stopRows = table.addSymbol(characters);
    for (int16_t i = 0; i < characters; ++i) {
        Waveform<unsigned char> waveform;
        appendFiller(w, waveform);
        appendBar(w, waveform);
        BcSymbologyEncoderCode93::appendSymbolPattern(i, w, waveform);
        BcSymbologyEncoderCode93::appendStopPattern(w, waveform);
        appendQuietZone(w, waveform);
        // Filler is now on the left and the quiet zone on the right, so the trims are swapped
        // against the start rows.
        blurCropNormalize(waveform, innerTrim_, outerTrim_, {i, startStop}, table, stopRows + i);
    }

    const size_t pairRows = table.addSymbol(characters * characters);
    for (int16_t i = 0; i < characters; ++i) {
        Waveform<unsigned char> head;
        appendFiller(w, head);
        appendBar(w, head);
        BcSymbologyEncoderCode93::appendSymbolPattern(i, w, head);
        for (int16_t j = 0; j < characters; ++j) {
            // The head stays unblurred for the next j, since only this copy is filtered.
            Waveform<unsigned char> waveform(head);
            BcSymbologyEncoderCode93::appendSymbolPattern(j, w, waveform);
            appendBar(w, waveform);
            appendFiller(w, waveform);
            // Pair (1, 3) goes to offset 1 * 47 + 3 = 50 of this entry.
            blurCropNormalize(waveform, innerTrim_, innerTrim_, {i, j}, table, pairRows + i * characters + j);
        }
    }
}
